// A small unit of types in registries of its own: Pedido2 (element Pedido) with every kind of
// member, Item2 (element Item), the arrays ArrayOfItem and ArrayOfstring, the enumeration
// Situacao, and the interface IPedidos with one operation.
#pragma once

#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"

namespace vorna::soap::testing {

// Supplies the types, the interface and the XML reader that the SOAP tests share. Fixture fills
// two registries in steps: types are registered first, then links between them are set, and last
// comes the interface whose parameters name those types. The links are pointers into the type
// registry, so the order of the steps matters. ReadNodes works separately from the registries: it
// flattens a written document into paths, namespaces and texts that tests can compare.
inline constexpr const char* kNs = "urn:pedidos";
inline constexpr const char* kArraysNs = "urn:arrays";
inline constexpr const char* kServiceNs = "urn:servico/";

// The constructor keeps references returned by Register while it registers more types, so it
// relies on entries staying where they are in the registry.
struct Fixture {
  RemotableRegistry types;
  InvokableRegistry interfaces;

  Fixture() {
    TypeInfo situacao;
    situacao.kind = TypeKind::Enumeration;
    situacao.unit = "U";
    situacao.name = situacao.xml_name = "Situacao";
    situacao.ns = kNs;
    situacao.values = {"Aberto", "Fechado"};
    types.Register(situacao);
    // The array is registered before its item class exists, so only the item's name is given now.
    // The pointer to the class is set further down.
    TypeInfo& items = Array("ArrayOfItem", "Item2", "Item", kNs);
    TypeInfo& strings = Array("ArrayOfstring", "string", "string", kArraysNs);

    TypeInfo& item = Class(
        "Item2", "Item",
        {M("Nome", MemberKind::String, "string"), M("Valor", MemberKind::Decimal, "decimal")});
    // The order of this list is the order in which members are written, and tests compare against
    // it.
    TypeInfo& pedido = Class(
        "Pedido2", "Pedido",
        {M("Ativo", MemberKind::Boolean, "boolean"), M("Codigo", MemberKind::Int, "int"),
         M("Data", MemberKind::DateTime, "dateTime"), M("Itens", MemberKind::Array, "ArrayOfItem"),
         M("Nome", MemberKind::String, "string"), M("Peso", MemberKind::Double, "double"),
         M("Principal", MemberKind::Object, "Item2"),
         M("Situacao", MemberKind::Enumeration, "Situacao"),
         M("Tags", MemberKind::Array, "ArrayOfstring"), M("Total", MemberKind::Long, "long")});
    Element("Item", item);
    Element("Pedido", pedido);
    // Completes the array registered above, now that Item2 has an address in the registry.
    items.item_info = &item;
    // Only these kinds refer to another registered type. The others, such as String or Int, need
    // no link.
    for (MemberInfo& m : pedido.members) {
      if (m.kind == MemberKind::Object || m.kind == MemberKind::Array ||
          m.kind == MemberKind::Enumeration)
        m.type_info = types.FindClass(m.type, "U");
    }
    // The name of the item elements is set per member, through the class that owns the member and
    // not through the array type.
    types.SetArrayItemName("U", "Pedido2", "Itens", "Item");
    types.SetArrayItemName("U", "Pedido2", "Tags", "string");
    (void)strings;

    InterfaceInfo iface;
    iface.name = "IPedidos";
    iface.unit = "U";
    iface.guid = "{00000000-0000-0000-0000-000000000001}";
    iface.ns = kServiceNs;
    // Gives "urn:servico/IPedidos/" followed by the placeholder, which becomes
    // "urn:servico/IPedidos/EnviarPedido" for the one operation.
    iface.soap_action = std::string(kServiceNs) + "IPedidos/" + std::string(kOperationPlaceholder);
    iface.invoke_options = ioDocument;
    MethodInfo m;
    m.name = "EnviarPedido";
    m.return_name = "EnviarPedidoResult";
    m.params = {Param("pedido", "Pedido2", kNs), Param("codigos", "ArrayOfstring", kArraysNs),
                Param("situacao", "Situacao", kNs), Param("limite", "int", "")};
    // Index 1 is codigos, the only array among the parameters and so the only one with an item
    // name.
    m.params[1].array_item_name = "string";
    m.result = Param("EnviarPedidoResult", "Item2", kNs);
    iface.methods.push_back(m);
    interfaces.RegisterInterface(iface);
  }

  static MemberInfo M(const char* name, MemberKind kind, const char* type) {
    MemberInfo m;
    m.name = name;
    m.kind = kind;
    m.type = type;
    return m;
  }
  // Returns the entry inside the registry, not the local t, so that the caller can still complete
  // it. item names the item's type and item_xml the element written for each item.
  TypeInfo& Array(const char* name, const char* item, const char* item_xml, const char* ns) {
    TypeInfo t;
    t.kind = TypeKind::Array;
    t.unit = "U";
    t.name = t.xml_name = name;
    t.ns = ns;
    t.item_type = item;
    t.item_xml_name = item_xml;
    return types.Register(t);
  }
  // The kind is left at its default, which the registry counts as Class. The members are taken by
  // value and moved into the entry.
  TypeInfo& Class(const char* name, const char* xml, std::vector<MemberInfo> members) {
    TypeInfo t;
    t.unit = "U";
    t.name = name;
    t.xml_name = xml;
    t.ns = kNs;
    t.members = std::move(members);
    return types.Register(t);
  }
  // Stores the address of the class, so the argument has to be an entry of the registry and not a
  // temporary. The element lists no members itself; they are reached through element_of.
  void Element(const char* name, const TypeInfo& of) {
    TypeInfo t;
    t.unit = "U";
    t.name = name;
    t.xml_name = of.xml_name;
    t.ns = of.ns;
    t.element_of = &of;
    types.Register(t);
  }
  static ParamInfo Param(const char* name, const char* type, const char* ns) {
    ParamInfo p;
    p.name = name;
    p.type = type;
    p.registered = true;
    p.ns = ns;
    p.flags = IS_NLBL;
    return p;
  }
  // The name must be registered in unit U, because the lookup result is dereferenced at once and
  // is null for an unknown name.
  const TypeInfo& Type(const char* name) const { return *types.FindClass(name, "U"); }
};

// Element paths ("/a/b") of an XML document with their namespace and text, in document order.
struct Node {
  std::string path;
  std::string ns;
  std::string text;
  // True only when the element's nil attribute has the value "true".
  bool nil = false;
};

// Walks the document once, with one stack for the names of the open elements and one for their
// positions in the result. For <a><b>x</b></a> it returns "/a" with no text and "/a/b" with "x".
// Text goes to the innermost open element only.
inline std::vector<Node> ReadNodes(const QByteArray& xml, std::string* error = nullptr) {
  std::vector<Node> nodes;
  std::vector<std::string> stack;
  // Holds indexes and not pointers, because nodes may move its elements when it grows.
  std::vector<std::size_t> open;
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      stack.push_back(r.name().toString().toStdString());
      std::string path;
      for (const auto& s : stack) path += "/" + s;
      Node n{path, r.namespaceUri().toString().toStdString(), "",
             r.attributes().value("http://www.w3.org/2001/XMLSchema-instance", "nil") ==
                 QLatin1String("true")};
      open.push_back(nodes.size());
      nodes.push_back(n);
    } else if (r.isCharacters() && !r.isWhitespace() && !open.empty()) {
      // Text is appended because the reader may deliver one value in several pieces. Whitespace on
      // its own never gets here, so indentation does not count as text.
      nodes[open.back()].text += r.text().toString().toStdString();
    } else if (r.isEndElement()) {
      // Both stacks shrink together, so the parent becomes the target for any text that follows.
      stack.pop_back();
      open.pop_back();
    }
  }
  // An empty string means the whole document was read. After an error, the nodes found so far are
  // still returned.
  if (error) *error = r.hasError() ? r.errorString().toStdString() : "";
  return nodes;
}

}  // namespace vorna::soap::testing
