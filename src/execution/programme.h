// A program ready to run in the simulator: its bytes and where they go, its
// entry, and for an assembled project the map of its statements and its
// symbols. The loaders read it from a project, a raw binary, an Intel HEX
// file or a CP/M .com file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "socle/carte.h"
#include "socle/contexte.h"
#include "socle/systeme_fichiers.h"

namespace korv {

class TSession;

// Bytes that lie one after the other in memory.
struct TBloc {
  std::uint16_t Adresse = 0;
  std::vector<std::uint8_t> Octets;
};

// A symbol of the project as the symbol file shows it, with its kind (Genre).
struct TSymboleProgramme {
  std::string Nom;
  std::uint16_t Valeur = 0;
  std::uint8_t Genre = 0;
};

struct TProgramme {
  std::vector<TBloc> Blocs;    // by increasing address, none empty
  std::uint16_t Chargement = 0;  // the address of its first byte
  std::uint16_t Entree = 0;
  bool Cpm = false;
  // An assembled project: the map and the symbols.
  bool AvecCarte = false;
  TCarte Carte;
  std::vector<TSymboleProgramme> Symboles;
  // The files it was read from, which nothing of its run may write over:
  // the file itself, and for a project its sources, modules and included
  // files.
  std::vector<std::string> FichiersLus;

  std::size_t Taille() const;
};

// Copies the program's bytes into the session's memory.
void ChargeDans(TSession& session, const TProgramme& programme);

enum class IssueChargement {
  Charge,
  ErreursProjet,  // the project was assembled with errors: nothing to run
  Refuse,         // unreadable, not what it claims to be, or does not fit
};

// The largest raw binary, .com or image: the whole memory.
constexpr std::size_t TailleMemoire = 65536;

// Each loader fills programme and returns Charge, or leaves the reason in
// French in message.
IssueChargement ChargeBinaire(const std::string& chemin, std::uint16_t adresse, TProgramme& programme,
                              std::string& message, ISystemeFichiers& fs = Disque());
// Data records (00) at their own addresses, the end record (01), the start
// records (03, 05) for the entry; segment and linear bases (02, 04) as long
// as the data stays within 64 KiB.
IssueChargement ChargeHex(const std::string& chemin, TProgramme& programme, std::string& message,
                          ISystemeFichiers& fs = Disque());
// The HEX loader on text already read (the file's bytes).
IssueChargement LitHex(std::string_view texte, const std::string& nom, TProgramme& programme,
                       std::string& message);
// A CP/M program: at 0100H, below the word under FE00H that holds its
// return address (refused when it would reach that word).
IssueChargement ChargeCom(const std::string& chemin, TProgramme& programme, std::string& message,
                          ISystemeFichiers& fs = Disque());

// Assembles the project of the context's owner, the options already set,
// with the map; its outputs are written as the options ask. Takes the image,
// map and symbols. nom: the project, for the messages.
IssueChargement AssembleProgramme(TContexteAsm& ctx, const std::string& nom, TProgramme& programme,
                                  std::string& message);

// What a run just made (that did not throw) leaves to run: Charge when it
// wrote its outputs without error, else the French reason.
IssueChargement IssueAssemblage(const TContexteAsm& ctx, const std::string& nom, std::string& message);

// The program of a run already made without error and with the map
// (GenCarte): bytes from its first address on, the map moved out of the
// context, the symbols. Refused when it made no byte or does not fit.
IssueChargement PrendImage(TContexteAsm& ctx, const std::string& nom, TProgramme& programme,
                           std::string& message);

// Loads a project file (.prj): the caller reads it and assembles it.
using ChargeurProjet = std::function<IssueChargement(const std::string& chemin, TProgramme& programme,
                                                     std::string& message)>;

struct TOptionsChargement {
  std::optional<std::uint16_t> Chargement;  // a raw binary's address
  bool Cpm = false;
};

// Chooses the loader by the file's extension: .prj, .hex, otherwise a raw
// binary (a CP/M .com with Cpm set).
IssueChargement ChargeProgramme(const std::string& chemin, const TOptionsChargement& options,
                                TProgramme& programme, std::string& message,
                                const ChargeurProjet& chargeProjet, ISystemeFichiers& fs = Disque());

}  // namespace korv
