// The tuplo mirror layout: the reduced rules of brastelune on a taller pre-printed form,
// without the company heading, every field moved.
#include <algorithm>
#include <iterator>

#include "module/mirror/layouts.h"
#include "module/mirror/reference_layout.h"

namespace vorna::module::mirror {

// Derives the tuplo position table from the calvero one by copying it and overwriting what
// differs, then pairs it with ReducedRules for the run. The table is built on the first call and
// shared as a constant afterwards, so callers may keep the reference. The copy leaves the calvero
// table itself untouched.
const ReferencePositions& TuploPositions() {
  static const ReferencePositions at = [] {
    // Whatever is not assigned below keeps its calvero value, such as discountTextColumn 9,
    // suframaColumn 140 and the resumoColumns; changing those there moves them here too.
    ReferencePositions p = CalveroPositions();
    p.companyHeading = false;
    p.notaSaida = {1, 127};
    p.naturezaDescricao = {11, 12};
    p.naturezaCodigo = {11, 58};
    p.nomeCliente = {15, 12};
    p.cgcCliente = {15, 110};
    p.dataEmissao = {15, 149};
    p.enderecoCliente = {18, 12};
    p.bairroCliente = {18, 86};
    p.cepCliente = {18, 120};
    p.dataSaida = {18, 149};
    p.cidadeCliente = {20, 12};
    p.foneCliente = {20, 66};
    p.ufCliente = {20, 97};
    p.inscricaoCliente = {20, 104};
    p.firstItemLine = 31;
    const int items[10] = {11, 20, 79, 86, 91, 99, 109, 124, 145, 157};
    std::copy(std::begin(items), std::end(items), p.itemColumns);
    p.totalsLines[0] = 58;
    p.totalsLines[1] = 61;
    const int totals[5] = {23, 52, 83, 111, 141};
    std::copy(std::begin(totals), std::end(totals), p.totalsColumns);
    p.carrierLines[0] = 65;
    p.carrierLines[1] = 67;
    p.carrierLines[2] = 70;
    const int c1[4] = {12, 101, 106, 133}, c2[4] = {12, 87, 127, 133};
    const int vol[5] = {15, 25, 59, 120, 141};
    std::copy(std::begin(c1), std::end(c1), p.carrierColumns1);
    std::copy(std::begin(c2), std::end(c2), p.carrierColumns2);
    std::copy(std::begin(vol), std::end(vol), p.volumeColumns);
    p.resumoHeading = {75, 85};
    p.pautaHeadingLine = 74;
    p.pautaLastLine = 79;
    p.pedido = {{80, 10}, {81, 10}, {82, 30}, {83, 10}, {84, 10}};
    return p;
  }();
  return at;
}

void ImpressaoNotaEspelhoTuplo(void* formVariableAddress) {
  ReferenceLayout layout(TuploPositions(), ReducedRules());
  ExecutaEspelho(formVariableAddress, layout);
}

}  // namespace vorna::module::mirror
