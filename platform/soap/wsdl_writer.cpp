// The WSDL writer.
#include "platform/soap/wsdl_writer.h"

#include <QStringEncoder>
#include <QXmlStreamWriter>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/soap/xml_names.h"

namespace vorna::soap {

namespace {

// Produces a WSDL document in two stages. Writer first generates the whole text as UTF-8, moving
// from schemas (document style) through messages, port type and binding to the service; Encoded
// then converts that text and corrects its declaration. The sections refer to one another by names
// built from the interface and method names, so a name changed in one place must change wherever
// it is referenced. Type references use the prefix table that Writer's constructor fills before
// anything is written.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns null for a name that is not built in, which sends Ref on to the registry. The results
// contain a literal "xs:" prefix, so they rely on Run binding xs to the XML Schema namespace.
const char* XsdSimple(std::string_view type) {
  static const std::pair<std::string_view, const char*> kMap[] = {
      {"string", "xs:string"},     {"int", "xs:int"},         {"long", "xs:long"},
      {"double", "xs:double"},     {"boolean", "xs:boolean"}, {"decimal", "xs:decimal"},
      {"dateTime", "xs:dateTime"}, {"Variant", "xs:anyType"}, {"anyType", "xs:anyType"}};
  for (const auto& [name, xsd] : kMap)
    if (name == type) return xsd;
  return nullptr;
}

// Holds the state of a single document. Run appends to out_, so a second call on the same object
// would add another document after the first.
class Writer {
 public:
  Writer(const InterfaceInfo& iface, const RemotableRegistry& registry)
      : iface_(iface), registry_(registry), xml_(&out_) {
    xml_.setAutoFormatting(true);
    for (const TypeInfo& t : registry_.Types())
      if (t.unit == iface_.unit) types_.push_back(&t);
    prefixes_[iface_.ns] = "tns";
    int n = 0;
    // Numbers namespaces in registration order and gives each one prefix. If the unit's types come
    // in namespaces B, A, B and neither is the interface's, B becomes q1 and A becomes q2; the
    // third type adds nothing.
    for (const TypeInfo* t : types_)
      if (!prefixes_.count(t->ns)) prefixes_[t->ns] = "q" + std::to_string(++n);
  }

  QByteArray Run() {
    const bool document = iface_.invoke_options & ioDocument;
    xml_.writeStartDocument();
    xml_.writeNamespace(kWsdlNs, "wsdl");
    xml_.writeNamespace(kWsdlSoapNs, "soap");
    xml_.writeNamespace(kXsdNs, "xs");
    // The prefixes are declared ahead of the root element and so land on it. They must be in scope
    // everywhere, because references such as "q1:Name" are written as plain attribute text that
    // the stream writer does not resolve.
    for (const auto& [ns, prefix] : prefixes_) xml_.writeNamespace(Q(ns), Q(prefix));
    xml_.writeStartElement(kWsdlNs, "definitions");
    xml_.writeAttribute("name", Q(iface_.name));
    xml_.writeAttribute("targetNamespace", Q(iface_.ns));
    if (document) Types();
    Messages(document);
    PortType();
    Binding(document);
    Service();
    xml_.writeEndElement();
    xml_.writeEndDocument();
    return out_;
  }

 private:
  // Built-in names are tried first, so a registered type with the same name as one of them is not
  // reached through this overload.
  std::string Ref(const std::string& type) const {
    if (const char* xsd = XsdSimple(type)) return xsd;
    const TypeInfo* t = registry_.FindClass(type, iface_.unit);
    if (!t) throw std::invalid_argument("type " + type + " is not registered in " + iface_.unit);
    return Ref(*t);
  }
  // An element class is replaced by the class it stands for, because a type attribute must name a
  // type and not an element. The at() call throws std::out_of_range if that namespace received no
  // prefix in the constructor.
  std::string Ref(const TypeInfo& t) const {
    const TypeInfo& named = t.element_of ? *t.element_of : t;
    return prefixes_.at(named.ns) + ":" + named.xml_name;
  }

  // Leaves the schema element open; the caller adds the content and closes it. Every other known
  // namespace is imported, whether or not this schema refers to it, so references across schemas
  // need no tracking.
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

  // Attributes may follow writeEmptyElement until the next node is written, so nothing else may be
  // written between these calls. When minOccurs or maxOccurs is omitted, XML Schema takes it as 1.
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
          // This is a global declaration, where XML Schema does not allow minOccurs, hence
          // optional is false.
          Element(t.xml_name, Ref(t), false, true);
          return;
        }
        xml_.writeStartElement(kXsdNs, "complexType");
        xml_.writeAttribute("name", Q(t.xml_name));
        xml_.writeStartElement(kXsdNs, "sequence");
        for (const MemberInfo& m : t.members) {
          // Kinds that can be null in the data are marked nillable. Numbers, booleans, dates and
          // enumerations can be left out, through minOccurs 0, but not sent as nil.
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
        // An array is a sequence of zero or more items under one name, so an empty array has no
        // child elements. Items of simple or class type may be nil; items that are enumerations
        // may not.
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
        // The restriction is an empty element and closes itself, so the single writeEndElement
        // below closes simpleType.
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
      // The result is passed as a one-entry parameter list, letting Wrapper serve both directions.
      // A method Send yields the elements Send and SendResponse, the names that Messages refers
      // to.
      Wrapper(m.name + "Response", {m.result});
    }
    xml_.writeEndElement();
    // Groups by namespace so that each gets one schema element. The map is sorted by namespace, so
    // the schemas need not follow the order of the q numbers.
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

  // The complex type has no name because it belongs to this element alone. Whether a parameter is
  // nillable comes from its IS_NLBL flag, not from its type as for class members.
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

  // Messages and PortType both take their names from here, which keeps the references valid.
  // Interface ICTe with method Send gives ICTe_Send_InputMessage and ICTe_Send_OutputMessage.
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
          // The conditional produces a temporary vector, a copy of the parameters on the input
          // side, and the range-for keeps it alive for the whole loop.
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

  // Used for both input and output, so the two directions always agree on their encoding. Encoded
  // bodies also carry the namespace, since rpc style has no wrapper element in a schema to supply
  // it.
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
    // Service builds the same "binding" suffix for its port's reference; the two must stay equal.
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

  void Service() {
    xml_.writeStartElement(kWsdlNs, "service");
    xml_.writeAttribute("name", Q(iface_.name + "service"));
    xml_.writeStartElement(kWsdlNs, "port");
    xml_.writeAttribute("name", Q(iface_.name + "Port"));
    xml_.writeAttribute("binding", Q("tns:" + iface_.name + "binding"));
    xml_.writeEmptyElement(kWsdlSoapNs, "address");
    xml_.writeAttribute("location", Q(SoapAddress(iface_)));
    xml_.writeEndElement();
    xml_.writeEndElement();
  }

  // Both references must outlive the Writer. WriteWsdl meets this by using a temporary within one
  // expression.
  const InterfaceInfo& iface_;
  const RemotableRegistry& registry_;
  // Must stay declared before xml_, which is constructed with its address and writes into it.
  QByteArray out_;
  QXmlStreamWriter xml_;
  // The types of the interface's unit in registration order, pointing into the registry.
  std::vector<const TypeInfo*> types_;
  // Namespace to prefix; complete after the constructor and only read from then on.
  std::map<std::string, std::string> prefixes_;
};

// The converter for a registered encoding name, with the name the declaration carries.
struct Encoding {
  QStringConverter::Encoding encoding;
  const char* name;
};

// Compares names without case, hyphens or underscores, so "iso-8859_1" becomes ISO88591 and
// matches. The declaration then carries the standard spelling from the table, not the registered
// one.
Encoding EncodingFor(const std::string& registered) {
  std::string key;
  for (char c : registered)
    if (c != '-' && c != '_') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const std::pair<const char*, Encoding> kKnown[] = {
      {"", {QStringConverter::Utf8, "UTF-8"}},
      {"UTF8", {QStringConverter::Utf8, "UTF-8"}},
      {"ISO88591", {QStringConverter::Latin1, "ISO-8859-1"}},
      {"LATIN1", {QStringConverter::Latin1, "ISO-8859-1"}},
      {"UTF16", {QStringConverter::Utf16, "UTF-16"}},
      {"UTF16LE", {QStringConverter::Utf16LE, "UTF-16LE"}},
      {"UTF16BE", {QStringConverter::Utf16BE, "UTF-16BE"}},
      {"UTF32", {QStringConverter::Utf32, "UTF-32"}},
  };
  for (const auto& [name, encoding] : kKnown)
    if (key == name) return encoding;
  throw std::invalid_argument("the WSDL encoding \"" + registered +
                              "\" cannot be written (UTF-8, ISO-8859-1, UTF-16 or UTF-32)");
}

// The UTF-8 document in `encoding`, its declaration saying so.
QByteArray Encoded(const QByteArray& utf8, const Encoding& encoding) {
  QString text = QString::fromUtf8(utf8);
  const qsizetype end = text.indexOf(QLatin1String("?>"));
  if (text.startsWith(QLatin1String("<?xml")) && end > 0) {
    const qsizetype at = text.indexOf(QLatin1String("encoding=\""));
    if (at > 0 && at < end) {
      // The number 10 is the length of encoding=" including the quote, so the replacement covers
      // just the value between the quotes and may change its length.
      const qsizetype close = text.indexOf('"', at + 10);
      text.replace(at + 10, close - at - 10, QLatin1String(encoding.name));
    }
  }
  if (encoding.encoding == QStringConverter::Latin1) {
    // Names are ASCII: what Latin-1 lacks can only stand in text and attribute values, where
    // a character reference means the same character.
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
      // Joins a surrogate pair into one code point, because a character reference must name the
      // whole character and not its halves.
      const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                             ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                             : text.at(i).unicode();
      // Skips the low surrogate that was consumed with the high one.
      if (c > 0xFFFF) ++i;
      // Latin-1 ends at 0xFF: é (0xE9) is kept as it is, while the euro sign (0x20AC) becomes
      // &#8364;.
      if (c > 0xFF)
        escaped += QStringLiteral("&#%1;").arg(static_cast<unsigned>(c));
      else
        escaped += QChar(static_cast<char16_t>(c));
    }
    text = escaped;
  }
  QStringEncoder encoder(encoding.encoding, QStringConverter::Flag::WriteBom);
  // UTF-8 and Latin-1 get an encoder without a byte order mark; the UTF-16 and UTF-32 forms keep
  // the one that writes it.
  if (encoding.encoding == QStringConverter::Utf8 || encoding.encoding == QStringConverter::Latin1)
    encoder = QStringEncoder(encoding.encoding);
  return encoder.encode(text);
}

}  // namespace

// An empty variable counts as unset. The name is appended with no separator, so a configured base
// has to end in a slash itself.
std::string SoapAddress(const InterfaceInfo& iface) {
  const char* base = std::getenv("VORNA_SOAP_ADDRESS");
  return std::string(base && *base ? base : kDefaultSoapAddress) + iface.name;
}

QByteArray WriteWsdl(const InterfaceInfo& iface, const RemotableRegistry& registry) {
  // Resolved before the document is generated, so an unsupported encoding throws before any
  // writing is done.
  const Encoding encoding = EncodingFor(iface.wsdl_encoding);
  return Encoded(Writer(iface, registry).Run(), encoding);
}

}  // namespace vorna::soap
