// What the assembler needs from its owner (the window or the command line),
// and the clock it reads. Both are interfaces so that tests can fix them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The owner of a context: hands in the project's destination, sources and
// search paths, and receives every message entry and status refresh.
class IProprietaire {
 public:
  virtual ~IProprietaire() = default;
  virtual std::string Destination() = 0;
  virtual std::vector<std::string> Sources() = 0;
  virtual std::string CheminSources() = 0;
  virtual std::string CheminInclus() = 0;
  // A new entry was appended to the message list (red when erreur).
  virtual void MessageAjoute(const std::string& texte, bool erreur) = 0;
  // The error count changed: the status bar shows "Erreurs : " + count.
  virtual void RafraichitStatut(int cptErr) = 0;
};

}  // namespace korv
