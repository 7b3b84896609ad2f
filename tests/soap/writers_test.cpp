// The request envelope of an operation with sample values, and the WSDL document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/soap/soap_envelope.h"
#include "platform/soap/wsdl_writer.h"
#include "tests/soap/soap_fixture.h"

namespace vorna::soap::testing {
namespace {

using ::testing::Contains;

// Checks the request envelope and the WSDL document that are produced for the fixture's interface.
// The envelope is made in steps: RequestType builds a wrapper type from the operation's
// parameters, a DataContract of that type is filled with samples, and WriteEnvelope writes it. The
// WSDL comes from a single call on the interface and the type registry. Both results are parsed
// again, so most checks look at elements and attributes; a few look at the raw bytes where address
// or encoding matters.
TEST(Envelope, WrapperWithEveryParameterInOrder) {
  Fixture f;
  const InterfaceInfo& iface = *f.interfaces.Find("IPedidos");
  const MethodInfo& method = *iface.FindMethod("EnviarPedido");
  const TypeInfo wrapper = RequestType(iface, method, f.types);
  DataContract request(wrapper);
  FillSample(request);
  std::string error;
  const std::vector<Node> nodes = ReadNodes(WriteEnvelope(request, iface.ns, method.name), &error);
  ASSERT_EQ(error, "");
  std::vector<std::string> top;
  // The prefix "/Envelope/Body/EnviarPedido/" has 28 characters, so position 28 is where the
  // parameter's name begins. A further slash from there on means a deeper element, which is
  // skipped.
  for (const Node& n : nodes)
    if (n.path.rfind("/Envelope/Body/EnviarPedido/", 0) == 0 &&
        n.path.find('/', 28) == std::string::npos)
      top.push_back(n.path.substr(28) + "|" + n.ns + "|" + n.text);
  // Parameter elements carry the service's namespace whatever their type is. The text after the
  // last bar is the sample value; pedido and codigos have none because their content lies in child
  // elements.
  EXPECT_THAT(top, ::testing::ElementsAre("pedido|urn:servico/|", "codigos|urn:servico/|",
                                          "situacao|urn:servico/|Aberto", "limite|urn:servico/|1"));
  EXPECT_EQ(nodes[0].ns, "http://schemas.xmlsoap.org/soap/envelope/");
  // Order was checked above, so a set is enough for finding single deep values.
  std::set<std::string> paths;
  for (const Node& n : nodes) paths.insert(n.path + "|" + n.ns + "|" + n.text);
  // Below the parameter, elements take the namespace of their own type, here urn:pedidos.
  EXPECT_THAT(paths,
              Contains("/Envelope/Body/EnviarPedido/pedido/Itens/Item/Valor|urn:pedidos|10.50"));
  EXPECT_THAT(paths, Contains("/Envelope/Body/EnviarPedido/codigos/string|urn:arrays|texto"));
  EXPECT_THAT(paths,
              Contains("/Envelope/Body/EnviarPedido/pedido/Data|urn:pedidos|2024-01-31T12:00:00"));

  // Works on a copy, so the registered operation stays intact. A parameter whose type is not in
  // the registry must stop the request from being built.
  MethodInfo broken = method;
  broken.params[0].type = "Desconhecido2";
  EXPECT_THROW(RequestType(iface, broken, f.types), std::invalid_argument);
}

TEST(Wsdl, OperationsMessagesBindingAndTypes) {
  Fixture f;
  const QByteArray wsdl = WriteWsdl(*f.interfaces.Find("IPedidos"), f.types);
  QXmlStreamReader r(wsdl);
  // A multiset keeps repeats, so an item written twice shows up in the counts.
  std::multiset<std::string> seen;
  std::string action;
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    const std::string name = r.attributes().value("name").toString().toStdString();
    // The key is the local element name, a colon and the name attribute, such as
    // "message:IPedidos_EnviarPedido_InputMessage". Prefixes are dropped, and an element without a
    // name ends at the colon.
    seen.insert(r.name().toString().toStdString() + ":" + name);
    // Operation elements occur with different prefixes; the one with a soapAction attribute is the
    // one that states the action.
    if (r.name() == QLatin1String("operation") && r.attributes().hasAttribute("soapAction"))
      action = r.attributes().value("soapAction").toString().toStdString();
  }
  ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();
  for (const char* expected :
       {"definitions:IPedidos", "message:IPedidos_EnviarPedido_InputMessage",
        "message:IPedidos_EnviarPedido_OutputMessage", "portType:IPedidos",
        "binding:IPedidosbinding", "complexType:Pedido", "complexType:Item",
        "complexType:ArrayOfItem", "complexType:ArrayOfstring", "simpleType:Situacao",
        "element:EnviarPedido", "element:EnviarPedidoResponse", "element:EnviarPedidoResult",
        "element:Pedido"})
    EXPECT_EQ(seen.count(expected), 1u) << expected;
  EXPECT_EQ(seen.count("operation:EnviarPedido"), 2u);  // port type and binding
  EXPECT_EQ(action, "urn:servico/IPedidos/EnviarPedido");
  // The int parameter limite is described with the built-in schema type.
  EXPECT_TRUE(wsdl.contains("type=\"xs:int\""));
}

TEST(Wsdl, ThePortAddressIsASettingWithADefault) {
  Fixture f;
  const InterfaceInfo& iface = *f.interfaces.Find("IPedidos");
  ::unsetenv("VORNA_SOAP_ADDRESS");
  // The variable is removed first, so a value from the surrounding environment cannot hide the
  // default.
  EXPECT_TRUE(WriteWsdl(iface, f.types)
                  .contains("<soap:address location=\"http://localhost:8080/soap/IPedidos\"/>"));
  ::setenv("VORNA_SOAP_ADDRESS", "https://erp.exemplo/ws/", 1);
  // The setting is read again for each document, and the interface's name is added right after its
  // final slash.
  EXPECT_TRUE(WriteWsdl(iface, f.types)
                  .contains("<soap:address location=\"https://erp.exemplo/ws/IPedidos\"/>"));
  ::unsetenv("VORNA_SOAP_ADDRESS");
}

TEST(Wsdl, WrittenInTheRegisteredEncoding) {
  Fixture f;
  // A copy, so that namespace and encoding can be changed without touching the registry.
  InterfaceInfo iface = *f.interfaces.Find("IPedidos");
  iface.ns = "urn:serviço€/";
  // Case variants and the alias latin1 must all lead to the same encoding name in the XML
  // declaration.
  for (const char* registered : {"ISO-8859-1", "iso-8859-1", "latin1"}) {
    SCOPED_TRACE(registered);
    iface.wsdl_encoding = registered;
    const QByteArray wsdl = WriteWsdl(iface, f.types);
    EXPECT_TRUE(wsdl.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // ç is one Latin-1 byte; € is not in Latin-1 and stands as a character reference.
    EXPECT_TRUE(wsdl.contains("targetNamespace=\"urn:servi\xe7o&#8364;/\""));
    // Reading the document back shows that the byte and the character reference both turn into the
    // original characters.
    QXmlStreamReader r(wsdl);
    while (!r.atEnd() && !r.isStartElement()) r.readNext();
    EXPECT_EQ(r.attributes().value("targetNamespace").toString(),
              QString::fromUtf8("urn:serviço€/"));
  }
  iface.wsdl_encoding = "utf-8";
  const QByteArray utf8 = WriteWsdl(iface, f.types);
  EXPECT_TRUE(utf8.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  // In UTF-8 the euro sign is written directly, with no character reference.
  EXPECT_TRUE(utf8.contains("urn:serviço€/"));
  iface.wsdl_encoding = "windows-1252";
  // An encoding the writer does not support is an error, not a silent switch to another one.
  EXPECT_THROW(WriteWsdl(iface, f.types), std::invalid_argument);
}

}  // namespace
}  // namespace vorna::soap::testing
