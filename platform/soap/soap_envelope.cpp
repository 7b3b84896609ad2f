// Request wrappers, sample values and the SOAP envelope.
#include "platform/soap/soap_envelope.h"

#include <QXmlStreamWriter>
#include <stdexcept>

#include "platform/soap/xml_names.h"

namespace vorna::soap {

// Builds a SOAP request in three separate steps. RequestType turns a method's parameters into a
// class description, FillSample walks the members of an object's type and assigns placeholder
// values, and WriteEnvelope serialises an object inside Envelope and Body. Member names tie the
// steps together: the name chosen for a parameter is the one the setters receive later. Nested
// types are reached through type_info pointers, so the registry entries behind them must still
// exist while a description is in use.
TypeInfo RequestType(const InterfaceInfo& iface, const MethodInfo& method,
                     const RemotableRegistry& registry) {
  TypeInfo wrapper;
  wrapper.kind = TypeKind::Class;
  wrapper.unit = iface.unit;
  wrapper.name = method.name;
  wrapper.xml_name = method.name;
  // Encoded (RPC) calls carry their parameters unqualified.
  wrapper.ns = iface.invoke_options & ioDocument ? iface.ns : std::string();
  for (const ParamInfo& p : method.params) {
    MemberInfo m;
    m.name = p.external_name.empty() ? p.name : p.external_name;
    m.type = p.type;
    // SimpleKind fills m.kind itself when it succeeds. Otherwise the registry decides the kind, so
    // type_info stays null for simple types.
    if (!SimpleKind(p.type, m.kind)) {
      const TypeInfo* t = registry.FindClass(p.type, iface.unit);
      if (!t)
        throw std::invalid_argument("type " + p.type + " of " + method.name + "." + p.name +
                                    " is not registered");
      // Points into the registry rather than copying, so the wrapper must not be used after the
      // registry's Clear.
      m.type_info = t;
      switch (t->kind) {
        case TypeKind::Class:
          m.kind = MemberKind::Object;
          break;
        case TypeKind::Array:
          m.kind = MemberKind::Array;
          m.array_item_name = p.array_item_name;
          break;
        case TypeKind::Enumeration:
          m.kind = MemberKind::Enumeration;
          break;
        // Binary data shares the String kind. FillSample tells the two apart again by looking at
        // type_info->kind.
        case TypeKind::Bytes:
          m.kind = MemberKind::String;
          break;
      }
    }
    wrapper.members.push_back(std::move(m));
  }
  return wrapper;
}

// Recurses with depth - 1 for nested objects and array items, which also ends types that contain
// themselves. With depth 1, the object and its children are filled, and the grandchildren are
// created but left empty.
void FillSample(DataContract& object, int depth) {
  for (const MemberInfo& m : object.Type().Members()) {
    switch (m.kind) {
      case MemberKind::String:
        if (m.type_info && m.type_info->kind == TypeKind::Bytes)
          object.SetBytes(m.name, "exemplo");
        else
          object.SetString(m.name, "texto");
        break;
      case MemberKind::Int:
      case MemberKind::Long:
        object.SetInt(m.name, 1);
        break;
      case MemberKind::Double:
        object.SetDouble(m.name, 1.5);
        break;
      case MemberKind::Boolean:
        object.SetBool(m.name, true);
        break;
      case MemberKind::Decimal:
        object.SetDecimal(m.name, "10.50");
        break;
      case MemberKind::DateTime:
        object.SetDateTime(m.name, "2024-01-31T12:00:00");
        break;
      case MemberKind::Enumeration:
        // An enumeration without values leaves the member unset, since front() on an empty vector
        // is undefined.
        if (m.type_info && !m.type_info->values.empty())
          object.SetEnum(m.name, m.type_info->values.front());
        break;
      case MemberKind::Object: {
        // Object members must carry a type_info; it is dereferenced here without a test.
        auto child = std::make_unique<DataContract>(*m.type_info);
        if (depth > 0) FillSample(*child, depth - 1);
        object.SetObject(m.name, std::move(child));
        break;
      }
      case MemberKind::Array: {
        // Null for arrays of simple types, which are then told apart by item_type.
        const TypeInfo* item = m.type_info ? m.type_info->item_info : nullptr;
        if (item && item->kind == TypeKind::Class) {
          std::vector<std::unique_ptr<DataContract>> items;
          items.push_back(std::make_unique<DataContract>(*item));
          if (depth > 0) FillSample(*items.back(), depth - 1);
          object.SetObjects(m.name, std::move(items));
        } else if (item && item->kind == TypeKind::Enumeration && !item->values.empty()) {
          object.SetValues(m.name, {item->values.front()});
        } else if (m.type_info && m.type_info->item_type == "int") {
          object.SetValues(m.name, {"1"});
        } else {
          object.SetValues(m.name, {"texto"});
        }
        break;
      }
    }
  }
}

QByteArray WriteEnvelope(const DataContract& body, std::string_view ns, std::string_view name,
                         bool encoded) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  // Declared before any element is open, so the writer attaches both prefixes to the Envelope
  // element that follows.
  xml.writeNamespace(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("soap"));
  xml.writeNamespace(QString::fromLatin1(kXsiNs), QStringLiteral("xsi"));
  xml.writeStartElement(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("Envelope"));
  if (encoded)
    xml.writeAttribute(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("encodingStyle"),
                       QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/"));
  xml.writeStartElement(QString::fromLatin1(kSoapEnvelopeNs), QStringLiteral("Body"));
  body.Write(xml, ns, name);
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

}  // namespace vorna::soap
