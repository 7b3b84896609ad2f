// The calvero mirror layout: the reference page at its own positions, with every rule.
#include "module/mirror/layouts.h"
#include "module/mirror/reference_layout.h"

#include <algorithm>
#include <iterator>

namespace vorna::module::mirror {

// Supplies the line and column table that ReferenceLayout prints by, built once on the first call
// and returned as a shared constant. The brastelune layout uses this table unchanged and the tuplo
// layout starts from a copy of it, so moving a position here also moves it in those layouts unless
// they assign their own value.
const ReferencePositions& CalveroPositions() {
  static const ReferencePositions at = [] {
    ReferencePositions p;
    p.companyHeading = true;
    p.empresa = {4, 5};
    p.endereco = {5, 5};
    p.notaSaida = {5, 148};
    p.cidade = {6, 5};
    p.cnpj = {7, 5};
    p.inscricaoEstadual = {8, 5};
    p.naturezaDescricao = {11, 5};
    p.naturezaCodigo = {11, 48};
    p.nomeCliente = {13, 5};
    p.cgcCliente = {13, 115};
    p.dataEmissao = {13, 150};
    p.enderecoCliente = {15, 5};
    p.bairroCliente = {15, 85};
    p.cepCliente = {15, 128};
    p.dataSaida = {15, 150};
    p.cidadeCliente = {17, 5};
    p.foneCliente = {17, 70};
    p.ufCliente = {17, 98};
    p.inscricaoCliente = {17, 120};
    p.firstItemLine = 21;
    // std::copy takes the length from the source array and checks nothing at the destination, so
    // the array must not outgrow the itemColumns member; the same holds for the arrays below.
    const int items[10] = {5, 15, 60, 70, 76, 84, 97, 113, 135, 149};
    std::copy(std::begin(items), std::end(items), p.itemColumns);
    p.discountTextColumn = 9;
    p.discountValueColumn = 135;
    p.suframaColumn = 140;
    p.totalsLines[0] = 43;
    p.totalsLines[1] = 45;
    const int totals[5] = {26, 60, 85, 120, 148};
    std::copy(std::begin(totals), std::end(totals), p.totalsColumns);
    p.carrierLines[0] = 48;
    p.carrierLines[1] = 50;
    p.carrierLines[2] = 52;
    const int c1[4] = {9, 94, 103, 138}, c2[4] = {9, 79, 124, 138};
    const int vol[5] = {20, 34, 65, 130, 148};
    std::copy(std::begin(c1), std::end(c1), p.carrierColumns1);
    std::copy(std::begin(c2), std::end(c2), p.carrierColumns2);
    std::copy(std::begin(vol), std::end(vol), p.volumeColumns);
    p.resumoHeading = {54, 85};
    const int resumo[5] = {86, 95, 108, 133, 150};
    std::copy(std::begin(resumo), std::end(resumo), p.resumoColumns);
    p.pautaHeadingLine = 53;
    p.pautaLastLine = 58;
    p.pedido = {{59, 10}, {60, 10}, {60, 30}, {61, 10}, {62, 10}};
    return p;
  }();
  return at;
}

void Impressao_Nota_Espelho_Calvero(void* formVariableAddress) {
  // Default rules: ReducedRules starts from the same object and switches four of them off.
  ReferenceLayout layout(CalveroPositions(), ReferenceRules{});
  ExecutaEspelho(formVariableAddress, layout);
}

}  // namespace vorna::module::mirror
