// Registration of a logistics unit from its tables.
#include "module/services/registration.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "module/services/service_namespaces.h"

namespace vorna::module::services {

namespace {

using soap::MemberKind;
using soap::TypeKind;

// Turns the tables of one unit into entries of two SOAP registries. RegisterUnit first builds a
// UnitIndex, which checks the rows and resolves names, then uses it to register the interface and
// after that the types. Parameter and member lists are compact text that ForEachPair cuts into
// Pair values; their views point into the table text and own nothing. Types are registered before
// they are linked, because a member may name a class that comes later. A name that the unit does
// not declare ends the work with std::invalid_argument.
struct Pair {
  std::string_view name;
  std::string_view type;
  // Set by a trailing '?', which is removed from the type: "b:U?" gives type "U" and nillable
  // true.
  bool nillable = false;
};

// Calls fn(Pair) for each entry of "a:T b:U? ...", without building a list.
template <class Fn>
void ForEachPair(std::string_view text, Fn&& fn) {
  // For "a:T b:U?" the first item ends at 3 and the next starts at 4; no further space is found,
  // so end becomes 8, at becomes 9 and the loop stops.
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(at, end - at);
    at = end + 1;
    // Doubled, leading and trailing spaces produce empty items, which are skipped rather than
    // reported as malformed.
    if (item.empty()) continue;
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos)
      throw std::invalid_argument("malformed entry: " + std::string(item));
    Pair p{item.substr(0, colon), item.substr(colon + 1)};
    // The empty test must come first, since back() on an empty view is undefined; an entry such as
    // "x:" reaches this point with no type.
    if (!p.type.empty() && p.type.back() == '?') {
      p.nillable = true;
      p.type.remove_suffix(1);
    }
    fn(p);
  }
}

// Upper bound of the entries of a space-separated list.
std::size_t WordCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    // The comparison adds 1 for a real word and 0 for the gap between two spaces, so "a  b" counts
    // as 2.
    n += end > at;
    at = end + 1;
  }
  return n;
}

// Copies the words into strings of their own, so the result does not depend on the source text
// staying alive.
std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  words.reserve(WordCount(text));
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Rows by name in one sorted array; of equal names the last added wins.
template <class Row>
class NameTable {
 public:
  void Reserve(std::size_t count) { rows_.reserve(count); }
  void Add(std::string_view name, const Row* row) { rows_.emplace_back(name, row); }
  void Sort() {
    // The sort must be stable: it keeps equal names in the order they were added, which is what
    // lets Find return the last of them.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const Entry& x, const Entry& y) { return x.first < y.first; });
  }
  const Row* Find(std::string_view name) const {
    // upper_bound lands just past the last equal name, and one step back reaches it. With A, B, B,
    // a search for B gets position 3 and returns entry 2; a search for C steps back to B and fails
    // the comparison. The begin test covers an empty table and names before the first.
    auto it = std::upper_bound(rows_.begin(), rows_.end(), name,
                               [](std::string_view n, const Entry& e) { return n < e.first; });
    if (it == rows_.begin() || (--it)->first != name) return nullptr;
    return it->second;
  }

 private:
  using Entry = std::pair<std::string_view, const Row*>;
  // Holds views and pointers into the caller's rows, which must outlive the table. Sort has to run
  // after the last Add and before the first Find.
  std::vector<Entry> rows_;
};

// The shared table is built and sorted on the first call and then serves every unit.
const EnumRow* FindEnumeration(std::string_view name) {
  static const NameTable<EnumRow> table = [] {
    NameTable<EnumRow> t;
    const auto rows = Enumerations();
    t.Reserve(rows.size());
    for (const EnumRow& e : rows) t.Add(e.name, &e);
    t.Sort();
    return t;
  }();
  return table.Find(name);
}

// What the unit declares, by name, with namespaces and item names resolved.
class UnitIndex {
 public:
  // Fills the three tables, checks rows as it goes and sorts at the end; the lookups work only
  // once that is done.
  explicit UnitIndex(const UnitData& unit) {
    const auto names = DataContractNamespaces();
    classes_.Reserve(unit.classes.size());
    enums_.Reserve(unit.enums.size());
    arrays_.Reserve(unit.arrays.size());
    for (const ClassRow& c : unit.classes) {
      // Namespace() indexes its list without a check, so a class row with an index outside the
      // table is refused here.
      if (c.ns >= names.size())
        throw std::invalid_argument(std::string("bad namespace: ") + c.name);
      classes_.Add(c.name, &c);
    }
    for (const char* e : unit.enums) {
      // A unit lists its enumerations by name only; their values come from the shared table, and a
      // name missing there is an error.
      const EnumRow* row = FindEnumeration(e);
      if (!row) throw std::invalid_argument(std::string("enumeration without values: ") + e);
      enums_.Add(e, row);
    }
    for (const ArrayRow& a : unit.arrays) arrays_.Add(a.name, &a);
    classes_.Sort();
    enums_.Sort();
    arrays_.Sort();
    // One StreamBody parameter in any operation sets the flag, which later makes RegisterTypes add
    // that type.
    for (const OperationRow& op : unit.operations)
      ForEachPair(op.params, [&](const Pair& p) { uses_stream_body_ |= p.type == "StreamBody"; });
  }

  const ClassRow* Class(std::string_view name) const { return classes_.Find(name); }
  const EnumRow* Enum(std::string_view name) const { return enums_.Find(name); }
  const ArrayRow* Array(std::string_view name) const { return arrays_.Find(name); }
  bool UsesStreamBody() const { return uses_stream_body_; }

  // The full names are built once, in the order of the short-name table, so the same index fits
  // both. The returned reference stays valid because the list is static.
  static const std::string& Namespace(std::uint8_t index) {
    static const std::vector<std::string> full = [] {
      std::vector<std::string> list;
      for (const char* name : DataContractNamespaces()) list.push_back(DataContractNamespace(name));
      return list;
    }();
    return full[index];
  }

  // An array type lives in the namespace of its items; arrays of simple values in the array
  // namespace.
  const std::string& ArrayNamespace(const ArrayRow& a) const {
    // Static because the function returns a reference, which a local string would leave dangling.
    static const std::string arrays = kArrayNamespace;
    if (const ClassRow* c = Class(a.item)) return Namespace(c->ns);
    if (const EnumRow* e = Enum(a.item)) return Namespace(e->ns);
    return arrays;
  }
  // Class items use their XML name, which may differ from the type name; "Variant" becomes
  // "anyType", and other items keep their own name.
  std::string ItemXmlName(const ArrayRow& a) const {
    if (const ClassRow* c = Class(a.item)) return c->xml_name;
    if (std::string_view(a.item) == "Variant") return "anyType";
    return a.item;
  }

 private:
  NameTable<ClassRow> classes_;
  NameTable<EnumRow> enums_;
  NameTable<ArrayRow> arrays_;
  bool uses_stream_body_ = false;
};

bool IsSimple(std::string_view type) {
  MemberKind kind;
  return soap::SimpleKind(type, kind);
}

// Types declared by the unit are looked up before the built-in names. A plain "int" matches no
// branch and keeps the defaults; any other unknown type throws.
soap::ParamInfo Parameter(const UnitIndex& index, const UnitData& unit, const Pair& p) {
  soap::ParamInfo info;
  info.name = p.name;
  info.type = p.type;
  if (const ClassRow* c = index.Class(p.type)) {
    info.registered = true;
    info.ns = UnitIndex::Namespace(c->ns);
    info.flags = soap::IS_NLBL;
  } else if (const ArrayRow* a = index.Array(p.type)) {
    info.registered = true;
    info.ns = index.ArrayNamespace(*a);
    info.array_item_name = index.ItemXmlName(*a);
    info.flags = soap::IS_NLBL;
  } else if (const EnumRow* e = index.Enum(p.type)) {
    // Unlike classes and arrays, an enumeration parameter gets no IS_NLBL flag.
    info.registered = true;
    info.ns = UnitIndex::Namespace(e->ns);
  } else if (p.type == "StreamBody") {
    info.registered = true;
    info.ns = kMessageNamespace;
  } else if (p.type == "string") {
    // A string is nillable even without the '?' mark.
    info.registered = true;
    info.flags = soap::IS_NLBL;
  } else if (p.type == "boolean" || p.type == "decimal" || p.type == "dateTime") {
    // Here the mark decides: "decimal?" is registered with IS_NLBL, while plain "decimal" is
    // neither registered nor flagged.
    info.registered = p.nillable;
    info.flags = p.nillable ? soap::IS_NLBL : soap::IS_NONE;
  } else if (p.type != "int") {
    throw std::invalid_argument(std::string(unit.unit) + ": type " + std::string(p.type) +
                                " of parameter " + std::string(p.name) + " is not declared");
  }
  return info;
}

void RegisterInterface(const UnitData& unit, const UnitIndex& index,
                       soap::InvokableRegistry& interfaces) {
  soap::InterfaceInfo iface;
  iface.name = unit.interface_name;
  iface.unit = unit.unit;
  iface.guid = unit.guid;
  iface.ns = kServiceNamespace;
  iface.wsdl_encoding = "utf-8";
  iface.soap_action = std::string(kServiceNamespace) + unit.interface_name + "/" +
                      std::string(soap::kOperationPlaceholder);
  iface.invoke_options = soap::ioDocument;
  // Every result is given this one namespace, whatever namespace its class row names.
  const std::string result_ns = DataContractNamespace("DIZ.WebService");
  iface.methods.reserve(unit.operations.size());
  for (const OperationRow& op : unit.operations) {
    soap::MethodInfo m;
    m.name = op.name;
    // An operation named X returns its value under the name XResult.
    m.return_name = m.name + "Result";
    m.flags = soap::IS_OPTN | soap::IS_NLBL;
    m.params.reserve(WordCount(op.params));
    ForEachPair(op.params, [&](const Pair& p) { m.params.push_back(Parameter(index, unit, p)); });
    // A result must be a class of this unit; arrays, enumerations and simple types are refused.
    if (!index.Class(op.result))
      throw std::invalid_argument(std::string(unit.unit) + ": result " + op.result + " of " +
                                  op.name + " is not declared");
    m.result.name = m.return_name;
    m.result.type = op.result;
    m.result.registered = true;
    m.result.ns = result_ns;
    m.result.flags = soap::IS_NLBL;
    iface.methods.push_back(std::move(m));
  }
  interfaces.RegisterInterface(std::move(iface));
}

void RegisterTypes(const UnitData& unit, const UnitIndex& index, soap::RemotableRegistry& types) {
  // These pointers are used again for linking after more types have been registered, so the
  // registry must keep its entries in place.
  std::vector<soap::TypeInfo*> arrays;
  arrays.reserve(unit.arrays.size());
  // 1. Arrays (and the streamed body, an array of bytes) and enumerations.
  for (const ArrayRow& a : unit.arrays) {
    // An item may be a class, an enumeration, a simple type or "Variant"; an array of arrays is
    // refused.
    if (!index.Class(a.item) && !index.Enum(a.item) && !IsSimple(a.item) &&
        std::string_view(a.item) != "Variant")
      throw std::invalid_argument(std::string(unit.unit) + ": item type " + a.item + " of " +
                                  a.name + " is not declared");
    soap::TypeInfo t;
    t.kind = TypeKind::Array;
    t.unit = unit.unit;
    t.name = a.name;
    t.xml_name = a.name;
    t.ns = index.ArrayNamespace(a);
    t.item_type = a.item;
    t.item_xml_name = index.ItemXmlName(a);
    // Added in row order, so arrays[i] belongs to unit.arrays[i]; the links below count on that.
    arrays.push_back(&types.Register(std::move(t)));
  }
  if (index.UsesStreamBody()) {
    soap::TypeInfo t;
    t.kind = TypeKind::Bytes;
    t.unit = unit.unit;
    t.name = t.xml_name = "StreamBody";
    t.ns = kMessageNamespace;
    types.Register(std::move(t));
  }
  for (const char* e : unit.enums) {
    // The dereference needs no test because the UnitIndex constructor has already refused names
    // without a row.
    const EnumRow& row = *index.Enum(e);
    soap::TypeInfo t;
    t.kind = TypeKind::Enumeration;
    t.unit = unit.unit;
    t.name = t.xml_name = row.name;
    t.ns = UnitIndex::Namespace(row.ns);
    t.values = SplitWords(row.values);
    types.Register(std::move(t));
  }
  // 2. Data-contract classes, with their members.
  std::vector<soap::TypeInfo*> classes;
  classes.reserve(unit.classes.size());
  for (const ClassRow& c : unit.classes) {
    soap::TypeInfo t;
    t.unit = unit.unit;
    t.name = c.name;
    t.xml_name = c.xml_name;
    t.ns = UnitIndex::Namespace(c.ns);
    t.members.reserve(WordCount(c.members));
    ForEachPair(c.members, [&](const Pair& p) {
      soap::MemberInfo m;
      m.name = p.name;
      m.type = p.type;
      // SimpleKind fills in m.kind itself when it succeeds, which is why this branch is empty.
      // Simple names are tried before the unit's own.
      if (soap::SimpleKind(p.type, m.kind)) {
      } else if (index.Class(p.type)) {
        m.kind = MemberKind::Object;
      } else if (index.Array(p.type)) {
        m.kind = MemberKind::Array;
      } else if (index.Enum(p.type)) {
        m.kind = MemberKind::Enumeration;
      } else {
        throw std::invalid_argument(std::string(unit.unit) + ": type " + std::string(p.type) +
                                    " of " + c.name + "." + std::string(p.name) +
                                    " is not declared");
      }
      t.members.push_back(std::move(m));
    });
    // Kept parallel to unit.classes, like the arrays above, for the element classes and the links.
    classes.push_back(&types.Register(std::move(t)));
  }
  // 3. Element classes, in their parent's namespace under the parent's XML name.
  for (std::size_t i = 0; i < unit.classes.size(); ++i) {
    soap::TypeInfo t;
    t.unit = unit.unit;
    t.name = unit.classes[i].element;
    // Read from the registered parent, since t was moved from in the loop above; the data classes
    // must therefore come first.
    t.xml_name = classes[i]->xml_name;
    t.ns = classes[i]->ns;
    t.element_of = classes[i];
    types.Register(std::move(t));
  }
  // Links from members and arrays to the types they name: classes and arrays through the
  // unit's tables, enumerations through the registry.
  const auto linked = [&](std::string_view name) -> const soap::TypeInfo* {
    // The lookup returns a pointer into the unit's rows, so subtracting the start of the table
    // gives the row number, which is also the position in classes.
    if (const ClassRow* c = index.Class(name)) return classes[c - unit.classes.data()];
    if (const ArrayRow* a = index.Array(name)) return arrays[a - unit.arrays.data()];
    return types.FindClass(name, unit.unit);
  };
  // Linking waits until all types are registered, so classes can refer to each other in any order.
  // Array item names are copied last because they are read through type_info.
  for (soap::TypeInfo* a : arrays) a->item_info = linked(a->item_type);
  for (soap::TypeInfo* c : classes)
    for (soap::MemberInfo& m : c->members)
      if (m.kind == MemberKind::Object || m.kind == MemberKind::Array ||
          m.kind == MemberKind::Enumeration)
        m.type_info = linked(m.type);
  // 4. The item name of every array member.
  for (soap::TypeInfo* c : classes)
    for (soap::MemberInfo& m : c->members)
      if (m.kind == MemberKind::Array) m.array_item_name = m.type_info->item_xml_name;
}

}  // namespace

// Each class counts twice, for itself and its element class, and the 1 allows for StreamBody even
// when it is not used. With 3 arrays, 2 enumerations and 5 classes the result is 3 + 2 + 10 + 1 =
// 16.
std::size_t TypeCount(const UnitData& unit) {
  return unit.arrays.size() + unit.enums.size() + 2 * unit.classes.size() + 1;
}

void RegisterUnit(const UnitData& unit, soap::InvokableRegistry& interfaces,
                  soap::RemotableRegistry& types) {
  // The index points into the unit's rows and lives only for this call. Its checks run before
  // either registry is touched.
  const UnitIndex index(unit);
  // The interface goes in before the types, so an error found in RegisterTypes leaves it already
  // registered.
  RegisterInterface(unit, index, interfaces);
  RegisterTypes(unit, index, types);
}

}  // namespace vorna::module::services
