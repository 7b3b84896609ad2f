// Data-contract objects: the "specified" flag of each member decides what is written; values,
// namespaces, item names and nil in the message; ownership of object members and array items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/soap/data_contract.h"
#include "tests/soap/soap_fixture.h"

namespace vorna::soap::testing {
namespace {

using ::testing::ElementsAre;

// Checks data-contract objects by writing them as XML and reading the result back as a flat list
// of nodes. Written puts an object under the root element Pedido, and ReadNodes or Paths turns the
// bytes into something that can be compared. The tests follow a member from unassigned through
// assigned, nil, replaced and refused, and watch both IsStored and the message. Each test builds
// its Fixture first, because the objects are created from types held in that registry.
QByteArray Written(const DataContract& object) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.writeStartDocument();
  object.Write(xml, kNs, "Pedido");
  xml.writeEndDocument();
  return out;
}

// Keeps only the element paths, so a comparison shows which elements were written and in what
// order, without their values.
std::vector<std::string> Paths(const QByteArray& xml) {
  std::vector<std::string> paths;
  for (const Node& n : ReadNodes(xml)) paths.push_back(n.path);
  return paths;
}

TEST(DataContract, NewObjectWritesNoMember) {
  Fixture f;
  DataContract pedido(f.Type("Pedido2"));
  for (const MemberInfo& m : pedido.Type().members) EXPECT_FALSE(pedido.IsStored(m.name));
  // The root element is written even when no member has been assigned.
  EXPECT_THAT(Paths(Written(pedido)), ElementsAre("/Pedido"));
}

TEST(DataContract, OneAssignedMemberWritesExactlyThatOne) {
  Fixture f;
  // Several cases assign a value that looks like "nothing": an empty text, false, 0, an empty
  // list, a null object. They must still be written, because assignment decides and not the value.
  // Total uses 9000000000, which does not fit in 32 bits.
  const struct {
    const char* member;
    std::function<void(DataContract&)> assign;
    const char* text;
  } kCases[] = {
      {"Nome", [](DataContract& p) { p.SetString("Nome", ""); }, ""},
      {"Ativo", [](DataContract& p) { p.SetBool("Ativo", false); }, "false"},
      {"Codigo", [](DataContract& p) { p.SetInt("Codigo", 0); }, "0"},
      {"Total", [](DataContract& p) { p.SetInt("Total", 9000000000); }, "9000000000"},
      {"Peso", [](DataContract& p) { p.SetDouble("Peso", 0.25); }, "0.25"},
      {"Data", [](DataContract& p) { p.SetDateTime("Data", "2024-02-29T08:30:00"); },
       "2024-02-29T08:30:00"},
      {"Situacao", [](DataContract& p) { p.SetEnum("Situacao", "Fechado"); }, "Fechado"},
      {"Tags", [](DataContract& p) { p.SetValues("Tags", {}); }, ""},
      {"Principal", [](DataContract& p) { p.SetObject("Principal", nullptr); }, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.member);
    // A new object for each case, so a member assigned by an earlier one cannot appear in the
    // output.
    DataContract pedido(f.Type("Pedido2"));
    c.assign(pedido);
    EXPECT_TRUE(pedido.IsStored(c.member));
    const std::vector<Node> nodes = ReadNodes(Written(pedido));
    // Two nodes are the root and the one assigned member.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].path, std::string("/Pedido/") + c.member);
    EXPECT_EQ(nodes[1].ns, kNs);
    EXPECT_EQ(nodes[1].text, c.text);
  }
}

TEST(DataContract, MembersInSequenceOrderWithNamespacesItemNamesAndNil) {
  Fixture f;
  DataContract pedido(f.Type("Pedido2"));
  // Members are assigned out of order on purpose. The output follows the type's list: Codigo,
  // Itens, Nome, Principal, Tags.
  pedido.SetValues("Tags", {"a", "b"});
  // Principal is declared as Item2, and Item is the element entry that refers to Item2, so it is
  // accepted in its place.
  auto principal = std::make_unique<DataContract>(f.Type("Item"));  // an element class
  principal->SetDecimal("Valor", "-12.50");
  pedido.SetObject("Principal", std::move(principal));
  std::vector<std::unique_ptr<DataContract>> itens;
  itens.push_back(std::make_unique<DataContract>(f.Type("Item2")));
  itens.back()->SetString("Nome", "carne");
  // A null item keeps its place in the array and is written as an Item element marked nil.
  itens.push_back(nullptr);
  pedido.SetObjects("Itens", std::move(itens));
  // Nil is not the same as unassigned: the element is written and carries the nil mark.
  pedido.SetNil("Nome");
  pedido.SetInt("Codigo", -7);

  std::string error;
  const std::vector<Node> nodes = ReadNodes(Written(pedido), &error);
  // ReadNodes also returns what it read before an error, so the error is checked before the nodes
  // are compared.
  ASSERT_EQ(error, "");
  std::vector<std::string> got;
  for (const Node& n : nodes)
    got.push_back(n.path + "|" + n.ns + "|" + n.text + (n.nil ? "|nil" : ""));
  // The Tags element belongs to the namespace of Pedido, but its string items take the namespace
  // of the array type.
  EXPECT_THAT(got,
              ElementsAre("/Pedido|urn:pedidos|", "/Pedido/Codigo|urn:pedidos|-7",
                          "/Pedido/Itens|urn:pedidos|", "/Pedido/Itens/Item|urn:pedidos|",
                          "/Pedido/Itens/Item/Nome|urn:pedidos|carne",
                          "/Pedido/Itens/Item|urn:pedidos||nil", "/Pedido/Nome|urn:pedidos||nil",
                          "/Pedido/Principal|urn:pedidos|",
                          "/Pedido/Principal/Valor|urn:pedidos|-12.50", "/Pedido/Tags|urn:pedidos|",
                          "/Pedido/Tags/string|urn:arrays|a", "/Pedido/Tags/string|urn:arrays|b"));
}

TEST(DataContract, FreeingTheObjectFreesMembersAndArrayItems) {
  Fixture f;
  // The count covers all living objects, so the test compares against a starting value instead of
  // zero.
  const long before = DataContract::LiveCount();
  {
    DataContract pedido(f.Type("Pedido2"));
    std::vector<std::unique_ptr<DataContract>> itens;
    for (int i = 0; i < 3; ++i) itens.push_back(std::make_unique<DataContract>(f.Type("Item2")));
    // Remembered to show that SetObjects takes over the same objects and does not copy them.
    DataContract* first = itens.front().get();
    pedido.SetObjects("Itens", std::move(itens));
    EXPECT_EQ(pedido.Objects("Itens").front().get(), first);
    pedido.SetObject("Principal", std::make_unique<DataContract>(f.Type("Item2")));
    // One pedido, three items and one Principal make five.
    EXPECT_EQ(DataContract::LiveCount(), before + 5);
    // Replacing a member frees what it held.
    pedido.SetObject("Principal", std::make_unique<DataContract>(f.Type("Item2")));
    pedido.SetObjects("Itens", {});
    // The old Principal and the three items are gone, which leaves pedido and the new Principal.
    EXPECT_EQ(DataContract::LiveCount(), before + 2);
    // Puts an item back, so that leaving the block has to free an array item as well as an object
    // member.
    std::vector<std::unique_ptr<DataContract>> more;
    more.push_back(std::make_unique<DataContract>(f.Type("Item2")));
    pedido.SetObjects("Itens", std::move(more));
  }
  EXPECT_EQ(DataContract::LiveCount(), before);
}

TEST(DataContract, SettersRefuseWhatTheMemberCannotTake) {
  Fixture f;
  DataContract pedido(f.Type("Pedido2"));
  EXPECT_THROW(pedido.SetString("Inexistente", "x"), std::invalid_argument);
  EXPECT_THROW(pedido.SetString("Codigo", "1"), std::invalid_argument);
  // 3000000000 is above 2147483647, the largest value of a 32-bit int, and must not be cut to fit.
  EXPECT_THROW(pedido.SetInt("Codigo", 3000000000), std::invalid_argument);
  // Only the values listed for the enumeration are taken, here Aberto and Fechado.
  EXPECT_THROW(pedido.SetEnum("Situacao", "Pendente"), std::invalid_argument);
  EXPECT_THROW(pedido.SetDateTime("Data", "31/01/2024"), std::invalid_argument);
  // SetValues is for arrays of simple values and SetObjects for arrays of objects. Each refuses
  // the other kind, even when the list is empty.
  EXPECT_THROW(pedido.SetValues("Itens", {"x"}), std::invalid_argument);
  EXPECT_THROW(pedido.SetObjects("Tags", {}), std::invalid_argument);
  // The object's class has to match the member's declared type, Item2.
  EXPECT_THROW(pedido.SetObject("Principal", std::make_unique<DataContract>(f.Type("Pedido2"))),
               std::invalid_argument);
  DataContract item(f.Type("Item2"));
  // A decimal is given as text, so its form is checked: the separator is a point, and a point
  // without digits is no number.
  EXPECT_THROW(item.SetDecimal("Valor", "1,5"), std::invalid_argument);
  EXPECT_THROW(item.SetDecimal("Valor", "."), std::invalid_argument);
  // An array type cannot be the type of an object; the constructor refuses it.
  EXPECT_THROW(DataContract(f.Type("ArrayOfItem")), std::invalid_argument);
  // Refused values leave the member unassigned.
  EXPECT_FALSE(pedido.IsStored("Codigo"));
  EXPECT_FALSE(pedido.IsStored("Situacao"));
  EXPECT_THAT(Paths(Written(pedido)), ElementsAre("/Pedido"));
}

}  // namespace
}  // namespace vorna::soap::testing
