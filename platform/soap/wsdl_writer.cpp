// The WSDL writer.
#include "platform/soap/wsdl_writer.h"

#include <QXmlStreamWriter>
#include <map>
#include <stdexcept>

#include "platform/soap/xml_names.h"

namespace vorna::soap {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const char* XsdSimple(std::string_view type) {
  static const std::pair<std::string_view, const char*> kMap[] = {
      {"string", "xs:string"},     {"int", "xs:int"},         {"long", "xs:long"},
      {"double", "xs:double"},     {"boolean", "xs:boolean"}, {"decimal", "xs:decimal"},
      {"dateTime", "xs:dateTime"}, {"Variant", "xs:anyType"}, {"anyType", "xs:anyType"}};
  for (const auto& [name, xsd] : kMap)
    if (name == type) return xsd;
  return nullptr;
}

class Writer {
 public:
  Writer(const InterfaceInfo& iface, const RemotableRegistry& registry)
      : iface_(iface), registry_(registry), xml_(&out_) {
    xml_.setAutoFormatting(true);
    for (const TypeInfo& t : registry_.Types())
      if (t.unit == iface_.unit) types_.push_back(&t);
    prefixes_[iface_.ns] = "tns";
    int n = 0;
    for (const TypeInfo* t : types_)
      if (!prefixes_.count(t->ns)) prefixes_[t->ns] = "q" + std::to_string(++n);
  }

  QByteArray Run() {
    const bool document = iface_.invoke_options & ioDocument;
    xml_.writeStartDocument();
    xml_.writeNamespace(kWsdlNs, "wsdl");
    xml_.writeNamespace(kWsdlSoapNs, "soap");
    xml_.writeNamespace(kXsdNs, "xs");
    for (const auto& [ns, prefix] : prefixes_) xml_.writeNamespace(Q(ns), Q(prefix));
    xml_.writeStartElement(kWsdlNs, "definitions");
    xml_.writeAttribute("name", Q(iface_.name));
    xml_.writeAttribute("targetNamespace", Q(iface_.ns));
    if (document) Types();
    Messages(document);
    PortType();
    Binding(document);
    xml_.writeEndElement();
    xml_.writeEndDocument();
    return out_;
  }

 private:
  std::string Ref(const std::string& type) const {
    if (const char* xsd = XsdSimple(type)) return xsd;
    const TypeInfo* t = registry_.FindClass(type, iface_.unit);
    if (!t) throw std::invalid_argument("type " + type + " is not registered in " + iface_.unit);
    return Ref(*t);
  }
  std::string Ref(const TypeInfo& t) const {
    const TypeInfo& named = t.element_of ? *t.element_of : t;
    return prefixes_.at(named.ns) + ":" + named.xml_name;
  }

  void StartSchema(const std::string& ns) {
    xml_.writeStartElement(kXsdNs, "schema");
    xml_.writeAttribute("targetNamespace", Q(ns));
    xml_.writeAttribute("elementFormDefault", "qualified");
    for (const auto& [other, prefix] : prefixes_) {
      if (other == ns) continue;
      xml_.writeEmptyElement(kXsdNs, "import");
      xml_.writeAttribute("namespace", Q(other));
    }
  }

  void Element(const std::string& name, const std::string& type, bool optional, bool nillable,
               bool many = false) {
    xml_.writeEmptyElement(kXsdNs, "element");
    if (optional) xml_.writeAttribute("minOccurs", "0");
    if (many) xml_.writeAttribute("maxOccurs", "unbounded");
    xml_.writeAttribute("name", Q(name));
    if (nillable) xml_.writeAttribute("nillable", "true");
    xml_.writeAttribute("type", Q(type));
  }

  void TypeDefinition(const TypeInfo& t) {
    switch (t.kind) {
      case TypeKind::Class:
        if (t.IsElement()) {
          Element(t.xml_name, Ref(t), false, true);
          return;
        }
        xml_.writeStartElement(kXsdNs, "complexType");
        xml_.writeAttribute("name", Q(t.xml_name));
        xml_.writeStartElement(kXsdNs, "sequence");
        for (const MemberInfo& m : t.members) {
          const bool reference = m.kind == MemberKind::String || m.kind == MemberKind::Object ||
                                 m.kind == MemberKind::Array;
          Element(m.name, m.type_info ? Ref(*m.type_info) : Ref(m.type), true, reference);
        }
        xml_.writeEndElement();
        xml_.writeEndElement();
        return;
      case TypeKind::Array:
        xml_.writeStartElement(kXsdNs, "complexType");
        xml_.writeAttribute("name", Q(t.xml_name));
        xml_.writeStartElement(kXsdNs, "sequence");
        Element(t.item_xml_name, t.item_info ? Ref(*t.item_info) : Ref(t.item_type), true,
                !t.item_info || t.item_info->kind == TypeKind::Class, true);
        xml_.writeEndElement();
        xml_.writeEndElement();
        return;
      case TypeKind::Enumeration:
        xml_.writeStartElement(kXsdNs, "simpleType");
        xml_.writeAttribute("name", Q(t.xml_name));
        xml_.writeStartElement(kXsdNs, "restriction");
        xml_.writeAttribute("base", "xs:string");
        for (const std::string& v : t.values) {
          xml_.writeEmptyElement(kXsdNs, "enumeration");
          xml_.writeAttribute("value", Q(v));
        }
        xml_.writeEndElement();
        xml_.writeEndElement();
        return;
      case TypeKind::Bytes:
        xml_.writeStartElement(kXsdNs, "simpleType");
        xml_.writeAttribute("name", Q(t.xml_name));
        xml_.writeEmptyElement(kXsdNs, "restriction");
        xml_.writeAttribute("base", "xs:base64Binary");
        xml_.writeEndElement();
        return;
    }
  }

  void Types() {
    xml_.writeStartElement(kWsdlNs, "types");
    StartSchema(iface_.ns);
    for (const MethodInfo& m : iface_.methods) {
      Wrapper(m.name, m.params);
      Wrapper(m.name + "Response", {m.result});
    }
    xml_.writeEndElement();
    std::map<std::string, std::vector<const TypeInfo*>> by_ns;
    for (const TypeInfo* t : types_) by_ns[t->ns].push_back(t);
    for (const auto& [ns, list] : by_ns) {
      if (ns == iface_.ns) continue;
      StartSchema(ns);
      for (const TypeInfo* t : list) TypeDefinition(*t);
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  void Wrapper(const std::string& name, const std::vector<ParamInfo>& params) {
    xml_.writeStartElement(kXsdNs, "element");
    xml_.writeAttribute("name", Q(name));
    xml_.writeStartElement(kXsdNs, "complexType");
    xml_.writeStartElement(kXsdNs, "sequence");
    for (const ParamInfo& p : params)
      Element(p.external_name.empty() ? p.name : p.external_name, Ref(p.type), true,
              p.flags & IS_NLBL);
    xml_.writeEndElement();
    xml_.writeEndElement();
    xml_.writeEndElement();
  }

  std::string MessageName(const MethodInfo& m, bool input) const {
    return iface_.name + "_" + m.name + (input ? "_InputMessage" : "_OutputMessage");
  }

  void Messages(bool document) {
    for (const MethodInfo& m : iface_.methods) {
      for (bool input : {true, false}) {
        xml_.writeStartElement(kWsdlNs, "message");
        xml_.writeAttribute("name", Q(MessageName(m, input)));
        if (document) {
          xml_.writeEmptyElement(kWsdlNs, "part");
          xml_.writeAttribute("name", "parameters");
          xml_.writeAttribute("element", Q("tns:" + m.name + (input ? "" : "Response")));
        } else {
          for (const ParamInfo& p : input ? m.params : std::vector<ParamInfo>{m.result}) {
            xml_.writeEmptyElement(kWsdlNs, "part");
            xml_.writeAttribute("name", Q(p.name));
            xml_.writeAttribute("type", Q(Ref(p.type)));
          }
        }
        xml_.writeEndElement();
      }
    }
  }

  void PortType() {
    xml_.writeStartElement(kWsdlNs, "portType");
    xml_.writeAttribute("name", Q(iface_.name));
    for (const MethodInfo& m : iface_.methods) {
      xml_.writeStartElement(kWsdlNs, "operation");
      xml_.writeAttribute("name", Q(m.name));
      xml_.writeEmptyElement(kWsdlNs, "input");
      xml_.writeAttribute("message", Q("tns:" + MessageName(m, true)));
      xml_.writeEmptyElement(kWsdlNs, "output");
      xml_.writeAttribute("message", Q("tns:" + MessageName(m, false)));
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  void Body(bool document) {
    xml_.writeEmptyElement(kWsdlSoapNs, "body");
    if (document) {
      xml_.writeAttribute("use", "literal");
    } else {
      xml_.writeAttribute("use", "encoded");
      xml_.writeAttribute("namespace", Q(iface_.ns));
      xml_.writeAttribute("encodingStyle", "http://schemas.xmlsoap.org/soap/encoding/");
    }
  }

  void Binding(bool document) {
    xml_.writeStartElement(kWsdlNs, "binding");
    xml_.writeAttribute("name", Q(iface_.name + "binding"));
    xml_.writeAttribute("type", Q("tns:" + iface_.name));
    xml_.writeEmptyElement(kWsdlSoapNs, "binding");
    xml_.writeAttribute("transport", kSoapHttpTransport);
    xml_.writeAttribute("style", document ? "document" : "rpc");
    for (const MethodInfo& m : iface_.methods) {
      xml_.writeStartElement(kWsdlNs, "operation");
      xml_.writeAttribute("name", Q(m.name));
      xml_.writeEmptyElement(kWsdlSoapNs, "operation");
      xml_.writeAttribute("soapAction", Q(iface_.SoapAction(m.name)));
      xml_.writeAttribute("style", document ? "document" : "rpc");
      xml_.writeStartElement(kWsdlNs, "input");
      Body(document);
      xml_.writeEndElement();
      xml_.writeStartElement(kWsdlNs, "output");
      Body(document);
      xml_.writeEndElement();
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }

  const InterfaceInfo& iface_;
  const RemotableRegistry& registry_;
  QByteArray out_;
  QXmlStreamWriter xml_;
  std::vector<const TypeInfo*> types_;
  std::map<std::string, std::string> prefixes_;
};

}  // namespace

QByteArray WriteWsdl(const InterfaceInfo& iface, const RemotableRegistry& registry) {
  return Writer(iface, registry).Run();
}

}  // namespace vorna::soap
