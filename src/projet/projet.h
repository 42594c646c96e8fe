// The project file (*.prj): sources, destination, options and search paths.
#pragma once

#include <string>
#include <vector>

#include "socle/contexte.h"
#include "socle/systeme_fichiers.h"

namespace korv {

struct OptionsAsm {
  bool GenListing = false;
  bool GenCompKorv = false;
  bool GenSymEmu = false;
  bool EnregMsg = false;
  bool SyntaxeKorv = false;
  bool GenEprom = false;
  bool GenHex = false;
  bool operator==(const OptionsAsm&) const = default;
};

OptionsAsm OptionsDe(const TContexteAsm& ctx);
void AppliqueOptions(TContexteAsm& ctx, const OptionsAsm& options);

struct Projet {
  std::vector<std::string> Sources;
  std::string Destination;
  OptionsAsm Options;
  std::string CheminSources;
  std::string CheminInclus;
  bool operator==(const Projet&) const = default;
};

// The content of the section under a header line, read anew from the file;
// empty when the header is absent or the file cannot be read.
std::vector<std::string> LitSection(const std::string& fichier, const std::string& entete);
std::vector<std::string> LitSection(const std::vector<std::string>& lignes,
                                    const std::string& entete);

// Writes the project file; throws ErreurFichier when it cannot be written.
void EcritProjet(const std::string& fichier, const Projet& projet);

enum class ResultatChargement { Charge, PasUnProjet, Illisible };

// Reads a project file over the given project: what the file does not set
// keeps its value. On PasUnProjet or Illisible, message holds the French
// text to show, and the project is left as it was.
ResultatChargement ChargeProjet(const std::string& fichier, Projet& projet,
                                std::string& message, ISystemeFichiers& fs = Disque());

// One path of a project file as this system reads it: \ is a folder
// separator on both systems (a project written on Windows reads anywhere).
std::string CheminLu(std::string chemin);
// The paths of a project as this system reads them, for a run: a project
// written on Windows separates its folders by "\\", which other systems read
// as "/" (in the sources, the destination and both search paths).
void CheminsDuSysteme(Projet& projet);

}  // namespace korv
