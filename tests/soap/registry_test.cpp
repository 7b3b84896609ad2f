// The two registries: entering, refusing duplicates, and the lookups.
#include <gtest/gtest.h>

#include "tests/soap/soap_fixture.h"

namespace vorna::soap::testing {
namespace {

// Checks the registries of types and of service interfaces, both filled by Fixture. Lookups are
// tried with matching and non-matching names, units and namespaces. Then a second entry with a key
// already in use must be refused, and Clear must make the earlier names unknown. The expected
// counts depend on what Fixture registers, so a type added there changes them.
TEST(RemotableRegistry, LookupsByClassXmlNameAndElement) {
  Fixture f;
  const TypeInfo* pedido = f.types.FindClass("Pedido2", "U");
  ASSERT_NE(pedido, nullptr);
  // The unit may be left out when looking up a class.
  EXPECT_EQ(f.types.FindClass("Pedido2"), pedido);
  EXPECT_EQ(f.types.FindClass("Pedido2", "Outra"), nullptr);
  EXPECT_EQ(f.types.FindXmlType("Pedido", kNs), pedido);
  EXPECT_EQ(f.types.FindXmlType("Pedido", "urn:outro"), nullptr);
  const TypeInfo* element = f.types.FindXmlElement("Pedido", kNs);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->name, "Pedido");
  // The element is an entry of its own that refers to the class. Members() goes through that
  // reference, so it reports the class's members.
  EXPECT_EQ(element->element_of, pedido);
  EXPECT_EQ(element->Members().size(), pedido->members.size());
  EXPECT_EQ(f.types.FindXmlType("ArrayOfstring", kArraysNs)->item_xml_name, "string");
  // Item2 and Pedido2 plus the element entries Item and Pedido, which count as classes too.
  EXPECT_EQ(f.types.Count(TypeKind::Class), 4u);
  EXPECT_EQ(f.types.ElementCount(), 2u);
  // Situacao, ArrayOfItem, Item2, Pedido2, Item and Pedido share this namespace; ArrayOfstring is
  // alone in the other.
  EXPECT_EQ(f.types.CountByNamespace().at(kNs), 6);
  EXPECT_EQ(f.types.CountByNamespace().at(kArraysNs), 1);
}

TEST(RemotableRegistry, RefusesDuplicatesAndUnknownMembers) {
  Fixture f;
  TypeInfo again;
  again.unit = "U";
  again.name = "Item2";
  EXPECT_THROW(f.types.Register(again), std::invalid_argument);
  again.unit = "V";  // another unit may declare the same type
  EXPECT_NO_THROW(f.types.Register(again));
  // With two units declaring Item2, a lookup without a unit still gives the one registered first.
  EXPECT_EQ(f.types.FindClass("Item2")->unit, "U");
  // Both the member and the type that holds it must exist; the next line has an unknown type.
  EXPECT_THROW(f.types.SetArrayItemName("U", "Pedido2", "Nada", "x"), std::invalid_argument);
  EXPECT_THROW(f.types.SetArrayItemName("U", "Nada2", "Itens", "x"), std::invalid_argument);
  f.types.Clear();
  EXPECT_EQ(f.types.FindClass("Item2"), nullptr);
  EXPECT_TRUE(f.types.Types().empty());
}

TEST(InvokableRegistry, ActionsOperationsAndDuplicates) {
  Fixture f;
  const InterfaceInfo* iface = f.interfaces.Find("IPedidos");
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(f.interfaces.FindByGuid("{00000000-0000-0000-0000-000000000001}"), iface);
  // The operation's name takes the place of the placeholder in the registered pattern.
  EXPECT_EQ(iface->SoapAction("EnviarPedido"), "urn:servico/IPedidos/EnviarPedido");
  ASSERT_NE(iface->FindMethod("EnviarPedido"), nullptr);
  // Operation names are case-sensitive.
  EXPECT_EQ(iface->FindMethod("enviarpedido"), nullptr);
  EXPECT_EQ(f.interfaces.MethodCount(), 1u);

  InterfaceInfo same_name;
  same_name.name = "IPedidos";
  EXPECT_THROW(f.interfaces.RegisterInterface(same_name), std::invalid_argument);
  InterfaceInfo same_guid;
  same_guid.name = "IOutro";
  // The name is new here, so the repeated GUID alone causes the refusal.
  same_guid.guid = iface->guid;
  EXPECT_THROW(f.interfaces.RegisterInterface(same_guid), std::invalid_argument);
  // A pattern without the placeholder is the action itself.
  InterfaceInfo fixed;
  fixed.name = "IFixo";
  fixed.soap_action = "urn:fixo";
  EXPECT_EQ(f.interfaces.RegisterInterface(fixed).SoapAction("Op"), "urn:fixo");
  f.interfaces.Clear();
  EXPECT_EQ(f.interfaces.Find("IPedidos"), nullptr);
}

}  // namespace
}  // namespace vorna::soap::testing
