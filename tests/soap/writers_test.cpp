// The request envelope of an operation with sample values, and the WSDL document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/soap/soap_envelope.h"
#include "platform/soap/wsdl_writer.h"
#include "tests/soap/soap_fixture.h"

namespace vorna::soap::testing {
namespace {

using ::testing::Contains;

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
  for (const Node& n : nodes)
    if (n.path.rfind("/Envelope/Body/EnviarPedido/", 0) == 0 &&
        n.path.find('/', 28) == std::string::npos)
      top.push_back(n.path.substr(28) + "|" + n.ns + "|" + n.text);
  EXPECT_THAT(top, ::testing::ElementsAre("pedido|urn:servico/|", "codigos|urn:servico/|",
                                          "situacao|urn:servico/|Aberto", "limite|urn:servico/|1"));
  EXPECT_EQ(nodes[0].ns, "http://schemas.xmlsoap.org/soap/envelope/");
  std::set<std::string> paths;
  for (const Node& n : nodes) paths.insert(n.path + "|" + n.ns + "|" + n.text);
  EXPECT_THAT(paths,
              Contains("/Envelope/Body/EnviarPedido/pedido/Itens/Item/Valor|urn:pedidos|10.50"));
  EXPECT_THAT(paths, Contains("/Envelope/Body/EnviarPedido/codigos/string|urn:arrays|texto"));
  EXPECT_THAT(paths,
              Contains("/Envelope/Body/EnviarPedido/pedido/Data|urn:pedidos|2024-01-31T12:00:00"));

  MethodInfo broken = method;
  broken.params[0].type = "Desconhecido2";
  EXPECT_THROW(RequestType(iface, broken, f.types), std::invalid_argument);
}

TEST(Wsdl, OperationsMessagesBindingAndTypes) {
  Fixture f;
  const QByteArray wsdl = WriteWsdl(*f.interfaces.Find("IPedidos"), f.types);
  QXmlStreamReader r(wsdl);
  std::multiset<std::string> seen;
  std::string action;
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    const std::string name = r.attributes().value("name").toString().toStdString();
    seen.insert(r.name().toString().toStdString() + ":" + name);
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
  EXPECT_TRUE(wsdl.contains("type=\"xs:int\""));
}

}  // namespace
}  // namespace vorna::soap::testing
