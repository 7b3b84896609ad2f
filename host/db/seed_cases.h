// The fixed invoice cases as data: for each case, what it changes in the invoice it is
// placed on. A field left at its default keeps what every case invoice gets: category 1,
// state I, origin A, and the company, customer, items and freight type that were drawn.
#pragma once

#include "host/db/seed_generator.h"

namespace vorna::hostdb::seed {

// Which products the lines take.
enum class ProductPick {
  kDrawn,
  kAbovePauta,      // products whose guideline price is above the usual sale price
  kWithoutAccount,  // the first two lines without a revenue account
};

// The service lines of the invoice.
enum class ServiceLines { kNone, kFreightOnly, kFreightAndProcessing };

// The carrier the invoice names.
enum class CarrierPick {
  kFromLoad,     // the carrier of its load, if any
  kOwnerDriver,  // the carrier without documents
  kNone,
  kFirstIfNone,  // the load's, or the first carrier when the load has none
};

struct CaseOverrides {
  SeedCase seed_case = SeedCase::kCount;
  // Addressee.
  int empresa = 0;        // 0: drawn
  int customer = -1;      // index of a fixed customer; -1: drawn
  bool supplier = false;  // to a drawn supplier, without a load
  // Header.
  int categoria = 1;  // 0: none
  const char* situacao = "I";
  bool cancel_stamp = false;  // cancellation date and user whatever the state
  const char* origem = "A";
  bool emission_time = false;  // emission date with a time of day
  bool long_observation = false;
  // Lines.
  int items = -1;  // -1: drawn
  ProductPick products = ProductPick::kDrawn;
  bool bonus_line = false;  // the third line under the bonus nature
  ServiceLines services = ServiceLines::kNone;
  // Discounts.
  bool suframa = false;          // the SUFRAMA discount instead of item discounts
  bool all_discounts = false;    // one discount of each kind
  bool order_discounts = false;  // promotional and granted discounts on the order
  // Freight.
  char tipo_frete = 0;  // 0: drawn
  CarrierPick carrier = CarrierPick::kFromLoad;
  // After the invoice.
  bool returned = false;
  const char* incident = nullptr;  // the type of its incident report
  // Titles.
  bool settled_titles = false;     // bank slips in three parts: paid, partly, open
  bool unnumbered_titles = false;  // numbered by order instead of invoice
  bool title_without_invoice = false;
  bool last_without_collection = false;  // the last title without a collection kind
};

// The overrides of a case.
const CaseOverrides& OverridesOf(SeedCase c);

}  // namespace vorna::hostdb::seed
