// Data-contract objects and their serialisation.
#include "platform/soap/data_contract.h"

#include <QByteArray>
#include <QDateTime>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "platform/soap/xml_names.h"

namespace vorna::soap {

namespace {

// Holds one object of a registered class as a row of slots parallel to the type's member list, and
// writes it as XML. Setters go through Member, which checks the kind, marks the slot specified and
// clears nil; a refused value leaves the slot as it was. Write walks the member list and hands the
// specified slots to WriteMember, which calls Write again for nested objects and array items. The
// state shared between objects is the atomic count of live ones.
std::atomic<long> g_live{0};

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Accepts an optional sign, then digits with at most one point, and asks for at least one digit:
// "-12.50" and ".5" pass, while "", "-", "1.2.3" and "1e5" fail.
bool IsDecimalText(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9')
      digits = true;
    else if (t[i] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digits;
}

void WriteNil(QXmlStreamWriter& xml, const QString& ns, const QString& name) {
  xml.writeStartElement(ns, name);
  xml.writeAttribute(QString::fromLatin1(kXsiNs), QStringLiteral("nil"), QStringLiteral("true"));
  xml.writeEndElement();
}

}  // namespace

DataContract::DataContract(const TypeInfo& type) : type_(type) {
  if (type.kind != TypeKind::Class)
    throw std::invalid_argument(type.name + " is not a data-contract class");
  slots_.resize(type.Members().size());
  // Counted last: if the constructor throws, the destructor does not run and the count would stay
  // too high.
  ++g_live;
}

DataContract::~DataContract() {
  // Object members first (the reference taken out before the object goes), then the objects
  // of every array, then the arrays themselves.
  for (Slot& slot : slots_) {
    std::unique_ptr<DataContract> object = std::move(slot.object);
    object.reset();
    for (auto& item : slot.items) item.reset();
    slot.items.clear();
  }
  --g_live;
}

long DataContract::LiveCount() { return g_live.load(); }

const MemberInfo& DataContract::Info(std::string_view member) const {
  const int i = type_.MemberIndex(member);
  if (i < 0) throw std::invalid_argument(type_.name + " has no member " + std::string(member));
  return type_.Members()[i];
}

// Finds the slot for a setter and marks it as assigned. An empty list of kinds accepts any kind,
// which SetNil uses. Both checks throw before the slot is touched; after that the caller must
// store a matching value, because WriteMember relies on the flags.
DataContract::Slot& DataContract::Member(std::string_view member,
                                         std::initializer_list<MemberKind> kinds) {
  const int i = type_.MemberIndex(member);
  if (i < 0) throw std::invalid_argument(type_.name + " has no member " + std::string(member));
  const MemberKind kind = type_.Members()[i].kind;
  bool fits = kinds.size() == 0;
  for (MemberKind k : kinds) fits = fits || k == kind;
  if (!fits)
    throw std::invalid_argument("member " + type_.name + "." + std::string(member) +
                                " does not take this value");
  Slot& slot = slots_[i];
  slot.specified = true;
  slot.nil = false;
  return slot;
}

void DataContract::SetString(std::string_view member, std::string value) {
  Member(member, {MemberKind::String}).text = std::move(value);
}

void DataContract::SetInt(std::string_view member, std::int64_t value) {
  const MemberInfo& info = Info(member);
  // An Int member takes -2147483648 to 2147483647, so 2147483648 is refused here, while a Long
  // member takes the full 64-bit range. Other kinds pass this test and are refused by Member.
  if (info.kind == MemberKind::Int && (value < INT32_MIN || value > INT32_MAX))
    throw std::invalid_argument("value out of range for int member " + info.name);
  Member(member, {MemberKind::Int, MemberKind::Long}).integer = value;
}

void DataContract::SetDouble(std::string_view member, double value) {
  Member(member, {MemberKind::Double}).real = value;
}

void DataContract::SetBool(std::string_view member, bool value) {
  Member(member, {MemberKind::Boolean}).boolean = value;
}

void DataContract::SetDecimal(std::string_view member, std::string_view text) {
  if (!IsDecimalText(text)) throw std::invalid_argument("not a decimal: " + std::string(text));
  Member(member, {MemberKind::Decimal}).text = std::string(text);
}

void DataContract::SetDateTime(std::string_view member, std::string_view text) {
  // The text is parsed just to check it; the caller's own spelling is what gets stored and
  // written.
  if (!QDateTime::fromString(Q(text), Qt::ISODate).isValid())
    throw std::invalid_argument("not an ISO 8601 date and time: " + std::string(text));
  Member(member, {MemberKind::DateTime}).text = std::string(text);
}

void DataContract::SetEnum(std::string_view member, std::string_view value) {
  const MemberInfo& info = Info(member);
  if (info.kind != MemberKind::Enumeration || !info.type_info)
    throw std::invalid_argument("member " + info.name + " is not an enumeration");
  bool known = false;
  for (const std::string& v : info.type_info->values) known = known || v == value;
  if (!known) throw std::invalid_argument(std::string(value) + " is not a value of " + info.type);
  Member(member, {MemberKind::Enumeration}).text = std::string(value);
}

void DataContract::SetBytes(std::string_view member, const std::string& bytes) {
  // The encoded text goes into a String member, so the bytes "abc" are written as "YWJj". The size
  // is passed along, so zero bytes do not end the data.
  Member(member, {MemberKind::String}).text =
      QByteArray(bytes.data(), static_cast<int>(bytes.size())).toBase64().toStdString();
}

void DataContract::SetObject(std::string_view member, std::unique_ptr<DataContract> object) {
  const MemberInfo& info = Info(member);
  // Types are compared by address, so a copy of a TypeInfo does not match. An element class also
  // fits when its element_of is the member's type. A null object skips the check, since it becomes
  // nil.
  if (object && info.type_info && &object->Type() != info.type_info &&
      object->Type().element_of != info.type_info)
    throw std::invalid_argument("member " + info.name + " takes a " + info.type);
  Slot& slot = Member(member, {MemberKind::Object});
  // Nil follows the pointer, which gives WriteMember its rule: an Object slot that is specified
  // and not nil holds an object. The assignment below frees the previous one.
  slot.nil = !object;
  slot.object = std::move(object);
}

void DataContract::SetObjects(std::string_view member,
                              std::vector<std::unique_ptr<DataContract>> items) {
  const MemberInfo& info = Info(member);
  // Objects and simple values are kept in separate lists; this test and its opposite in SetValues
  // let a given array member fill only one of them.
  if (info.kind != MemberKind::Array || !info.type_info || !info.type_info->item_info ||
      info.type_info->item_info->kind != TypeKind::Class)
    throw std::invalid_argument("member " + info.name + " is not an array of objects");
  Slot& slot = Member(member, {MemberKind::Array});
  slot.items = std::move(items);
}

void DataContract::SetValues(std::string_view member, std::vector<std::string> values) {
  const MemberInfo& info = Info(member);
  if (info.kind != MemberKind::Array || !info.type_info ||
      (info.type_info->item_info && info.type_info->item_info->kind == TypeKind::Class))
    throw std::invalid_argument("member " + info.name + " is not an array of simple values");
  Member(member, {MemberKind::Array}).values = std::move(values);
}

void DataContract::SetNil(std::string_view member) {
  // Member clears nil, so it has to run before nil is set. A scalar value stays in the slot but is
  // not written while nil is set.
  Slot& slot = Member(member, {});
  slot.nil = true;
  slot.object.reset();
  slot.items.clear();
  slot.values.clear();
}

bool DataContract::IsStored(std::string_view member) const {
  const int i = type_.MemberIndex(member);
  if (i < 0) throw std::invalid_argument(type_.name + " has no member " + std::string(member));
  return slots_[i].specified;
}

// Gives nullptr for an unknown member, where Objects throws, and also for one that is unset, nil
// or not an object. The slot keeps ownership, so the pointer is dead once the member is set again.
DataContract* DataContract::Object(std::string_view member) const {
  const int i = type_.MemberIndex(member);
  return i < 0 ? nullptr : slots_[i].object.get();
}

const std::vector<std::unique_ptr<DataContract>>& DataContract::Objects(
    std::string_view member) const {
  const int i = type_.MemberIndex(member);
  if (i < 0) throw std::invalid_argument(type_.name + " has no member " + std::string(member));
  return slots_[i].items;
}

void DataContract::Write(QXmlStreamWriter& xml, std::string_view ns, std::string_view name) const {
  xml.writeStartElement(Q(ns), Q(name));
  const auto& members = type_.Members();
  for (std::size_t i = 0; i < members.size(); ++i)
    if (slots_[i].specified) WriteMember(xml, members[i], slots_[i]);
  xml.writeEndElement();
}

void DataContract::WriteMember(QXmlStreamWriter& xml, const MemberInfo& info,
                               const Slot& slot) const {
  const QString ns = Q(type_.ns);
  const QString name = Q(info.name);
  // Tested before the kind, because a nil Object slot has no object to write.
  if (slot.nil) {
    WriteNil(xml, ns, name);
    return;
  }
  switch (info.kind) {
    case MemberKind::String:
    case MemberKind::Decimal:
    case MemberKind::DateTime:
    case MemberKind::Enumeration:
      xml.writeTextElement(ns, name, Q(slot.text));
      return;
    case MemberKind::Int:
    case MemberKind::Long:
      xml.writeTextElement(ns, name, QString::number(slot.integer));
      return;
    case MemberKind::Double:
      // 17 significant digits let a reader get the same double back, at the price of 0.1 being
      // written as 0.10000000000000001. NaN and the infinities use the XML Schema spellings.
      xml.writeTextElement(ns, name,
                           std::isfinite(slot.real) ? QString::number(slot.real, 'g', 17)
                           : std::isnan(slot.real)  ? QStringLiteral("NaN")
                           : slot.real > 0          ? QStringLiteral("INF")
                                                    : QStringLiteral("-INF"));
      return;
    case MemberKind::Boolean:
      xml.writeTextElement(ns, name,
                           slot.boolean ? QStringLiteral("true") : QStringLiteral("false"));
      return;
    case MemberKind::Object:
      // The nested element itself is named in this type's namespace; its members then switch to
      // the namespace of the nested type.
      slot.object->Write(xml, type_.ns, info.name);
      return;
    case MemberKind::Array: {
      const TypeInfo& array = *info.type_info;
      const QString item_ns = Q(array.ns);
      // An item name set on the member wins over the array type's default.
      const QString item_name =
          Q(info.array_item_name.empty() ? array.item_xml_name : info.array_item_name);
      xml.writeStartElement(ns, name);
      for (const auto& item : slot.items) {
        if (item)
          item->Write(xml, array.ns, item_name.toStdString());
        else
          WriteNil(xml, item_ns, item_name);
      }
      for (const std::string& value : slot.values)
        xml.writeTextElement(item_ns, item_name, Q(value));
      xml.writeEndElement();
      return;
    }
  }
}

}  // namespace vorna::soap
