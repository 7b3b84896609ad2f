// The grid pack's deferred unit initialisation and finalisation. Inside a shared library the
// pack's units must not set themselves up while the library is being loaded, nor tear down
// while it is being unloaded: the library calls Initialize from its start-up routine and
// Finalize from its release routine. Units register an initialiser and a finaliser; grids
// register while they exist, and Finalize refuses to run while any grid is alive.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

namespace vorna::ui {

class GridPack {
 public:
  // Adds a unit to the deferred list (names are unique; a second registration replaces the
  // first). The grid views register theirs as built-in units.
  static void RegisterUnit(const std::string& name, std::function<void()> initialize,
                           std::function<void()> finalize);

  // Runs the initialiser of every registered unit not yet initialised, in registration order,
  // and puts each unit on the finalisation list. An initialiser's exception propagates; the
  // units before it stay initialised.
  static void Initialize();

  // Runs the finalisers of the initialised units, newest first, and empties the finalisation
  // list. Throws core::Exception while a grid still exists (nothing is finalised then). With
  // an empty list it does nothing.
  static void Finalize();

  // Names of the initialised units, in initialisation order (the finalisation list).
  static std::vector<std::string> FinalizationList();
  // Whether Finalize still has work: the library must not be unloaded while this is true.
  static bool NeedsFinalize();

  // Grids and table views call these from their constructor and destructor.
  static void GridCreated(const QObject* grid);
  static void GridDestroyed(const QObject* grid);
  static int LiveGrids();
};

}  // namespace vorna::ui
