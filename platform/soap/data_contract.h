// An instance of a registered data-contract class. Each member keeps a "specified" flag,
// false in a new object and set by any setter, so that the object writes exactly the members
// that were assigned. The object owns its object members and the objects in its arrays and
// frees them with itself.
#pragma once

#include <QXmlStreamWriter>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/remotable_registry.h"

namespace vorna::soap {

class DataContract {
 public:
  // `type` must be a class or an element class of the registry (std::invalid_argument
  // otherwise) and must outlive the object.
  explicit DataContract(const TypeInfo& type);
  ~DataContract();
  DataContract(const DataContract&) = delete;
  DataContract& operator=(const DataContract&) = delete;

  const TypeInfo& Type() const { return type_; }

  // Setters store the value and mark the member specified. Each throws std::invalid_argument
  // when the member does not exist or its kind does not take that value.
  void SetString(std::string_view member, std::string value);
  void SetInt(std::string_view member, std::int64_t value);  // int and long members
  void SetDouble(std::string_view member, double value);
  void SetBool(std::string_view member, bool value);
  void SetDecimal(std::string_view member, std::string_view text);   // e.g. "-12.50"
  void SetDateTime(std::string_view member, std::string_view text);  // ISO 8601
  void SetEnum(std::string_view member, std::string_view value);     // one of the values
  void SetBytes(std::string_view member, const std::string& bytes);  // written as base64
  // Takes ownership; a null object makes the member nil.
  void SetObject(std::string_view member, std::unique_ptr<DataContract> object);
  // Arrays of objects (null items are written nil) and arrays of simple values.
  void SetObjects(std::string_view member, std::vector<std::unique_ptr<DataContract>> items);
  void SetValues(std::string_view member, std::vector<std::string> values);
  // Any member: specified and written as nil.
  void SetNil(std::string_view member);

  // The member's "specified" flag: whether it is written.
  bool IsStored(std::string_view member) const;
  DataContract* Object(std::string_view member) const;
  const std::vector<std::unique_ptr<DataContract>>& Objects(std::string_view member) const;

  // Writes the object as element {ns}name: its specified members in sequence order, in the
  // namespace of the object's type; objects in their own type's namespace below that, array
  // items under their item name in the array type's namespace.
  void Write(QXmlStreamWriter& xml, std::string_view ns, std::string_view name) const;

  // Objects alive in the process (leak checks).
  static long LiveCount();

 private:
  struct Slot {
    bool specified = false;
    bool nil = false;
    std::string text;
    std::int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    std::unique_ptr<DataContract> object;
    std::vector<std::unique_ptr<DataContract>> items;
    std::vector<std::string> values;
  };

  Slot& Member(std::string_view member, std::initializer_list<MemberKind> kinds);
  const MemberInfo& Info(std::string_view member) const;
  void WriteMember(QXmlStreamWriter& xml, const MemberInfo& info, const Slot& slot) const;

  const TypeInfo& type_;
  std::vector<Slot> slots_;
};

}  // namespace vorna::soap
