// Grid pack: deferred unit list and live-grid registry.
#include "platform/ui/grid_pack.h"

#include <algorithm>

#include "platform/core/errors.h"

namespace vorna::ui {

namespace {

// Keeps the units, the list of those initialised and the live grids in one shared state.
// Initialize walks the units forwards and records each success; Finalize works back through that
// record, but only when no grid is registered.
struct Unit {
  std::string name;
  std::function<void()> initialize;
  std::function<void()> finalize;
  bool initialized = false;
};

struct PackState {
  std::vector<Unit> units;
  std::vector<std::string> finalization;  // initialised units, oldest first
  std::vector<const QObject*> grids;
};

// Built-in units: the two grid views of the pack. Their bookkeeping is the live-grid
// registry, which must be empty when they finalise.
PackState& State() {
  // Built on first use, so a registration made during static initialisation already finds the
  // built-in units in place.
  static PackState state = [] {
    PackState s;
    s.units.push_back({"cxGridTableView", {}, {}, false});
    s.units.push_back({"cxGridDBGrid", {}, {}, false});
    return s;
  }();
  return state;
}

}  // namespace

void GridPack::RegisterUnit(const std::string& name, std::function<void()> initialize,
                            std::function<void()> finalize) {
  PackState& s = State();
  for (Unit& u : s.units) {
    if (u.name == name) {
      // The unit keeps its position and its initialized flag, so replacing one that is already set
      // up affects only its finaliser until the next finalisation.
      u.initialize = std::move(initialize);
      u.finalize = std::move(finalize);
      return;
    }
  }
  s.units.push_back({name, std::move(initialize), std::move(finalize), false});
}

void GridPack::Initialize() {
  PackState& s = State();
  for (Unit& u : s.units) {
    if (u.initialized) continue;
    if (u.initialize) u.initialize();
    // Marked only after the initialiser returns; a unit that threw is tried again by the next
    // Initialize.
    u.initialized = true;
    s.finalization.push_back(u.name);
  }
}

void GridPack::Finalize() {
  PackState& s = State();
  if (s.finalization.empty()) return;
  if (!s.grids.empty())
    throw core::Exception("O pacote de grades não pode ser finalizado: " +
                          std::to_string(s.grids.size()) + " grade(s) ainda existe(m).");
  while (!s.finalization.empty()) {
    const std::string name = s.finalization.back();
    // Removed before its finaliser runs, so if that throws, another Finalize continues with the
    // remaining units.
    s.finalization.pop_back();
    auto it =
        std::find_if(s.units.begin(), s.units.end(), [&](const Unit& u) { return u.name == name; });
    if (it == s.units.end()) continue;
    // Lets a later Initialize set the unit up again.
    it->initialized = false;
    if (it->finalize) it->finalize();
  }
}

std::vector<std::string> GridPack::FinalizationList() { return State().finalization; }

bool GridPack::NeedsFinalize() { return !State().finalization.empty(); }

void GridPack::GridCreated(const QObject* grid) { State().grids.push_back(grid); }

void GridPack::GridDestroyed(const QObject* grid) {
  auto& g = State().grids;
  g.erase(std::remove(g.begin(), g.end(), grid), g.end());
}

int GridPack::LiveGrids() { return static_cast<int>(State().grids.size()); }

}  // namespace vorna::ui
