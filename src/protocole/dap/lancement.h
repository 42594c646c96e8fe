// What a launch request of the debug adapter asks for: the program (a
// project assembled first, a HEX file, a raw binary or a CP/M .com) and the
// machine settings, those of the project's .sim file overridden by the
// attributes named after korvasm-sim's long options.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "execution/programme.h"
#include "execution/reglages_sim.h"
#include "modele/projet_ouvert.h"
#include "socle/proprietaire.h"

namespace korv::dap {

struct TLancement {
  std::string Programme;  // whole path
  // The folder `cwd` names, where a relative `program` is found; the
  // program's folder otherwise. A project's own paths are read from its
  // folder whatever it is.
  std::string Dossier;
  bool ArretEntree = false;
  bool SansDebogage = false;  // `noDebug`: run, no breakpoint stops it
  TReglagesSim Reglages;
  // Read from the settings but applied once the program's symbols are
  // known: a start address may be a label.
  std::optional<std::string> Debut;
  // The run stops, as the program's error, once it has taken that many T-states.
  std::optional<std::uint64_t> MaxEtats;
  // Why the .sim file was not read (the defaults are taken then).
  std::string Avertissement;
  // `essai`: one case of a test file (whole path), by its name.
  struct TEssaiLance {
    std::string Fichier;
    std::string Cas;
  };
  std::optional<TEssaiLance> Essai;
};

// Reads the launch attributes over the .sim file of a project (or the
// defaults). False with the French reason, naming the attribute, when one
// is wrong.
bool LitLancement(const nlohmann::json& arguments, TLancement& lancement, std::string& erreur);

// Each message of a project's run, as the message list shows it.
using FonctionMessage = std::function<void(const EntreeMessage&)>;

// Loads the program, a project assembled first through its model (which
// keeps the run and the program); the start address set by `debut`
// resolved as a number or a label. False with the French reason.
bool ChargeLancement(const TLancement& lancement, TProjetOuvert& projet, TProgramme& programme,
                     TReglagesSim& reglages, const FonctionMessage& message, std::string& erreur);

}  // namespace korv::dap
