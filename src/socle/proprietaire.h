// What the assembler needs from its owner (the window or the command line),
// and the clock it reads. Both are interfaces so that tests can fix them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "socle/carte.h"

namespace korv {

// Local date and time as the listing, SYSDATE and SYSTIME show them.
struct DateHeure {
  int Jour = 1, Mois = 1, Annee = 2000;
  int Heure = 0, Minute = 0, Seconde = 0;
};

class IHorloge {
 public:
  virtual ~IHorloge() = default;
  // Millisecond tick counter; wraps at 2^32.
  virtual std::uint32_t Ticks() = 0;
  virtual DateHeure Maintenant() = 0;
};

// The system clock.
class HorlogeSysteme : public IHorloge {
 public:
  std::uint32_t Ticks() override;
  DateHeure Maintenant() override;
};

// Where a message's line lies: the file the run read it from, as opened
// (a module found through the search path, an included file), and its
// 1-based line there. A line of a macro expansion or structure instance lies
// at the line of the file that called it.
struct LieuSource {
  std::string Chemin;  // empty when the message belongs to no file
  int Ligne = 0;       // 0 when it belongs to no line
};

// For a message of a line of a macro expansion or structure instance (the
// innermost, through nested calls): the macro or structure, without its
// module, the file where it was defined and the line of its body there.
struct LieuCorps {
  TGenreCorps Genre = TGenreCorps::Aucun;
  std::string Nom;
  std::string Chemin;  // empty when the definition lies in no file
  int Ligne = 0;       // 0 when unknown
};

// One entry of the message list.
struct EntreeMessage {
  std::string Texte;            // as the list shows it
  bool Erreur = false;          // red and counted
  bool Fatale = false;          // the error stopped the run
  std::size_t DebutDetail = 0;  // where the error's own text begins in Texte
  LieuSource Lieu;
  LieuCorps Corps;  // Genre Aucun for a line of a file itself
  // The error's own text, without pass, file and line.
  std::string_view Detail() const { return std::string_view(Texte).substr(DebutDetail); }
};

// The owner of a context: hands in the project's destination, sources and
// search paths, and receives every message entry and status refresh.
class IProprietaire {
 public:
  virtual ~IProprietaire() = default;
  virtual std::string Destination() = 0;
  virtual std::vector<std::string> Sources() = 0;
  virtual std::string CheminSources() = 0;
  virtual std::string CheminInclus() = 0;
  // The folder the project's relative paths are read from (its sources,
  // destination and search paths, and the names USE and INCLUDE look for
  // before the search paths): the project file's own folder; empty for the
  // current folder, as when the sources come from a command line.
  virtual std::string DossierProjet() { return {}; }
  // A new entry was appended to the message list.
  virtual void MessageAjoute(const EntreeMessage& entree) = 0;
  // The error count changed: the status bar shows "Erreurs : " + count.
  virtual void RafraichitStatut(int cptErr) = 0;
};

}  // namespace korv
