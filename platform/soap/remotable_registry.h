// The registry of remotable types: data-contract classes with their namespace and external
// (XML) name, the element classes that stand for their global elements, array types with the
// XML name of their items, and enumerations with their values. Types are kept per unit: a type
// that several units declare is entered once by each.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vorna::soap {

enum class TypeKind { Class, Array, Enumeration, Bytes };

enum class MemberKind {
  String,
  Int,
  Long,
  Double,
  Boolean,
  Decimal,
  DateTime,
  Enumeration,
  Object,
  Array,
};

// The kind of a simple type name (string, int, long, double, boolean, decimal, dateTime);
// false for any other name.
bool SimpleKind(std::string_view type, MemberKind& kind);

struct TypeInfo;

struct MemberInfo {
  std::string name;
  MemberKind kind = MemberKind::String;
  std::string type;  // the simple type's name, or the remotable type's class name
  const TypeInfo* type_info = nullptr;  // Enumeration, Object, Array
  std::string array_item_name;          // the external property name's ArrayItemName (arrays)
};

struct TypeInfo {
  TypeKind kind = TypeKind::Class;
  std::string unit;
  std::string name;  // the class or type name
  std::string ns;
  std::string xml_name;  // the XML local name (external name when one was given)
  // Element classes: the data-contract class they stand for.
  const TypeInfo* element_of = nullptr;
  // Classes: the members in sequence order (for element classes, those of element_of).
  std::vector<MemberInfo> members;
  // Arrays: the item type (a simple type name or a class/enumeration name of the unit), the
  // registered item type when it is one, and the XML name of the items.
  std::string item_type;
  const TypeInfo* item_info = nullptr;
  std::string item_xml_name;
  // Enumerations: the XML values in declared order.
  std::vector<std::string> values;

  bool IsElement() const { return element_of != nullptr; }
  const std::vector<MemberInfo>& Members() const {
    return element_of ? element_of->members : members;
  }
  // Index of a member by name, or -1.
  int MemberIndex(std::string_view member) const;
};

class RemotableRegistry {
 public:
  // Enters a type. A second type of the same unit and name is refused
  // (std::invalid_argument). Pointers to entered types stay valid until Clear.
  TypeInfo& Register(TypeInfo info);
  // Sets the ArrayItemName of a member of a registered class (std::invalid_argument when the
  // class or member does not exist).
  void SetArrayItemName(std::string_view unit, std::string_view class_name, std::string_view member,
                        std::string item_name);

  // By class name: in `unit`, or the first registered anywhere when unit is empty.
  const TypeInfo* FindClass(std::string_view class_name, std::string_view unit = {}) const;
  // The type (not element class) with this XML name in this namespace; the first registered.
  const TypeInfo* FindXmlType(std::string_view xml_name, std::string_view ns) const;
  // The element class with this XML name in this namespace; the first registered.
  const TypeInfo* FindXmlElement(std::string_view xml_name, std::string_view ns) const;

  const std::deque<TypeInfo>& Types() const { return types_; }
  std::size_t Count(TypeKind kind) const;
  std::size_t ElementCount() const;
  // Registrations per namespace.
  std::map<std::string, int> CountByNamespace() const;
  // Makes room for `count` more types.
  void Reserve(std::size_t count);
  void Clear();

 private:
  // Builds the by-name and by-XML-name indexes on first use (callers hold mutex_).
  void BuildLookups() const;

  // Keys view the strings of the stored types, which never move.
  using Key = std::pair<std::string_view, std::string_view>;
  // Open-addressing map from a key to a stored type: no allocation per entry.
  class Index {
   public:
    void Reserve(std::size_t count);
    // Enters the key unless it is there already (the first entry stays).
    void Insert(const Key& key, TypeInfo* type);
    TypeInfo* Find(const Key& key) const;
    void Clear();

   private:
    struct Slot {
      Key key;
      TypeInfo* type = nullptr;
    };
    void Rehash(std::size_t capacity);
    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::size_t size_ = 0;
  };
  std::deque<TypeInfo> types_;
  Index by_unit_name_;
  // Secondary indexes, built lazily; kept up to date once built.
  mutable std::mutex mutex_;
  mutable bool lookups_built_ = false;
  mutable Index by_name_;  // keys: {name, ""}
  mutable Index by_xml_type_;
  mutable Index by_xml_element_;
};

// The process's (the module's) registry.
RemotableRegistry& RemClassRegistry();

}  // namespace vorna::soap
