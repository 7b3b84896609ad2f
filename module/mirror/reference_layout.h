// ReferenceLayout: the one-page mirror of the calvero layout, with its positions and its
// rules as data so that the layouts drawn from it (brastelune, tuplo) differ only by their
// tables. Steps: heading and addressee, items, discounts, observations, CIF clause, sales
// parameters and freight table, totals, carrier and volumes, ICMS summary and guideline
// prices (invoices of origin "A" with a customer state), order block (origin "A").
#pragma once

#include "module/mirror/espelho_run.h"
#include "module/mirror/espelho_steps.h"

namespace vorna::module::mirror {

struct ReferencePositions {
  bool companyHeading = true;  // EMPRESA, EMDERECO, CIDADE, CNPJ, INSCRICAO_ESTADUAL
  Pos empresa, endereco, cidade, cnpj, inscricaoEstadual, notaSaida;
  Pos naturezaDescricao, naturezaCodigo;
  Pos nomeCliente, cgcCliente, dataEmissao;
  Pos enderecoCliente, bairroCliente, cepCliente, dataSaida;
  Pos cidadeCliente, foneCliente, ufCliente, inscricaoCliente;
  int firstItemLine = 21;
  // code, description, quantity, classification, tax situation, unit, weight or quantity,
  // unit value, total, ICMS rate
  int itemColumns[10] = {};
  int discountTextColumn = 9, discountValueColumn = 135;
  int suframaColumn = 140;
  int totalsLines[2] = {};
  int totalsColumns[5] = {};
  int carrierLines[3] = {};
  int carrierColumns1[4] = {};  // name, freight type, plate, CNPJ
  int carrierColumns2[4] = {};  // address, city, state, registration
  int volumeColumns[5] = {};    // volumes, kind, brand, gross weight, net weight
  Pos resumoHeading;
  int resumoColumns[5] = {};
  int pautaHeadingLine = 53, pautaLastLine = 58;
  BlocoPedido pedido;
};

struct ReferenceRules {
  bool nonProductRows = true;     // null product code: body text and SUFRAMA value
  bool billingUnitColumn = true;  // quantity in the weight column when billed in a unit
  bool blankLineBelow19 = true;   // blank line after short observations
  bool cifClause = true;          // "VENDA SOB. CLAUSULA CIF..." line
};

class ReferenceLayout : public EspelhoLayout {
 public:
  ReferenceLayout(const ReferencePositions& at, const ReferenceRules& rules)
      : at_(at), rules_(rules) {}
  void LayoutInvoice(EspelhoRun& run) override;

 private:
  void Heading(EspelhoPage& page, contract::EspelhoQuery& header);
  void Items(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form);
  void Totals(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form);
  void Carrier(EspelhoPage& page, contract::EspelhoQuery& header);

  const ReferencePositions& at_;
  ReferenceRules rules_;
};

// The calvero positions (also brastelune's) and the tuplo positions.
const ReferencePositions& CalveroPositions();
const ReferencePositions& TuploPositions();

// The rules of brastelune and tuplo: every one of ReferenceRules off.
ReferenceRules ReducedRules();

}  // namespace vorna::module::mirror
