// Running the cases of a test file, and writing their results.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <memory>

#include "execution/essais.h"
#include "execution/nommage.h"
#include "execution/trace.h"
#include "socle/hexa.h"

namespace korv {

namespace {

// The return address of a routine called by a case: the run ends when PC
// comes back there with SP as before the call.
constexpr std::uint16_t Retour = 0xFFFF;
// What the console keeps of the program's output: enough for any expected
// text, bounded for a runaway.
constexpr std::size_t ConsoleGardee = 65536;

// Gives the processor time of the calling thread in seconds, so time spent waiting or in other
// threads does not count. One reading means nothing alone; ExecuteEssai takes the difference of
// two.
double TempsProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The console of a case: its input given, its output kept.
class TConsoleEssai : public IConsole {
 public:
  // The input text is held by reference, so the string must outlive the console. TEssaiPrepare
  // passes the ConsoleEntree of its own copy of the case.
  TConsoleEssai(const std::string& entree, IConsole* echo) : entree_(entree), echo_(echo) {}
  void Ecrit(std::uint8_t c) override {
    // Past 65536 characters the kept text stops growing, so a runaway that prints without end
    // cannot fill memory. The echo still receives each character.
    if (Sortie.size() < ConsoleGardee) Sortie += static_cast<char>(c);
    if (echo_) echo_->Ecrit(c);
  }
  // The cast through unsigned char makes a byte FFH read as 255; as a signed char it could be
  // taken for -1, which means the input is spent.
  int Lit() override { return lu_ < entree_.size() ? static_cast<unsigned char>(entree_[lu_++]) : -1; }
  bool Pret() override { return lu_ < entree_.size(); }
  std::string Sortie;

 private:
  const std::string& entree_;
  IConsole* echo_;
  std::size_t lu_ = 0;
};

std::string Nombre(unsigned v, int chiffres) { return HexaAsm(v, chiffres) + " (" + std::to_string(v) + ")"; }

// Lit and Ecrit both search these two tables, so a register or flag added here can be both set and
// checked. Pairs, SP and PC are handled by name in each function.
constexpr std::pair<const char*, Registre> Octets[] = {
    {"A", RegA}, {"B", RegB}, {"C", RegC}, {"D", RegD}, {"E", RegE}, {"H", RegH}, {"L", RegL}};
constexpr std::pair<const char*, std::uint8_t> Drapeaux[] = {
    {"S", DrapS}, {"Z", DrapZ}, {"K", DrapK}, {"AC", DrapAC}, {"P", DrapP}, {"V", DrapV}, {"CY", DrapCY}};

// The value of a register, pair or flag by its name.
unsigned Lit(const TRegistres& r, const std::string& nom) {
  // The whole name is compared, so "C" finds the register and "CY" the flag. A name that matches
  // nothing below falls through to PC.
  for (const auto& [n, reg] : Octets)
    if (nom == n) return r[reg];
  for (const auto& [n, bit] : Drapeaux)
    if (nom == n) return (r[RegF] & bit) ? 1 : 0;
  if (nom == "BC") return r.BC();
  if (nom == "DE") return r.DE();
  if (nom == "HL") return r.HL();
  if (nom == "SP") return r.SP;
  return r.PC;
}

// Sets one value before the run. PC has no branch here, so a value under that name changes
// nothing; the start address comes from Appel or Depuis in MonteEssai.
void Ecrit(TRegistres& r, const TValeurRegistre& v) {
  // Writes a pair through its high register and relies on the enumeration placing the low one just
  // after it: HL = 1234H puts 12H in H and 34H in L.
  auto paire = [&](Registre haut) {
    r[haut] = static_cast<std::uint8_t>(v.Valeur >> 8);
    r[static_cast<Registre>(haut + 1)] = static_cast<std::uint8_t>(v.Valeur);
  };
  for (const auto& [n, reg] : Octets)
    if (v.Nom == n) r[reg] = static_cast<std::uint8_t>(v.Valeur);
  // A nonzero value sets the flag's bit and zero clears it. The other bits of F are kept, so
  // several flags of one case can be set one after another.
  for (const auto& [n, bit] : Drapeaux)
    if (v.Nom == n) r[RegF] = static_cast<std::uint8_t>(v.Valeur ? r[RegF] | bit : r[RegF] & ~bit);
  if (v.Nom == "BC") paire(RegB);
  else if (v.Nom == "DE") paire(RegD);
  else if (v.Nom == "HL") paire(RegH);
  else if (v.Nom == "SP") r.SP = v.Valeur;
}

bool EstDrapeau(const std::string& nom) {
  return std::any_of(std::begin(Drapeaux), std::end(Drapeaux), [&](const auto& d) { return nom == d.first; });
}

// Writes an address with its label in brackets when the namer knows one; without a namer, or
// without a label there, only the number remains.
std::string Lieu(std::uint16_t adresse, const TNommeur* nommeur) {
  std::string t = HexaAsm(adresse, 4);
  const std::string nom = nommeur ? nommeur->Etiquette(adresse) : std::string();
  return nom.empty() ? t : t + " (" + nom + ")";
}

// A text as the result line shows it: control characters escaped.
std::string Montre(const std::string& texte) {
  std::string t;
  for (char c : texte) {
    // The commonest controls get their short form and the rest two hexadecimal digits, so a
    // difference stays on one line. The unsigned cast keeps accented UTF-8 bytes out of the
    // control range.
    if (c == '\n') t += "\\n";
    else if (c == '\r') t += "\\r";
    else if (static_cast<unsigned char>(c) < 0x20) t += "\\x" + Hexa(static_cast<unsigned char>(c), 2);
    else t += c;
  }
  return t;
}

std::string ListeOctets(const std::vector<std::uint8_t>& v) {
  if (v.empty()) return "aucune";
  std::string t;
  for (std::size_t i = 0; i < v.size(); ++i) t += (i ? " " : "") + HexaAsm(v[i], 2);
  return t;
}

// How the run ended, as a difference when it did not end as the case asks.
void JugeFin(const TSession& s, const TEssai& e, RaisonArret raison, bool revenu, const TNommeur* nommeur,
             std::vector<std::string>& ecarts) {
  // The reasons are tried in order and at most one difference is added. A case without Appel may
  // stop on a HLT with nothing recorded here; its registers, memory and outputs then decide.
  const std::uint16_t pc = s.Cpu.Reg.PC;
  if (raison == RaisonArret::LimiteEtats) {
    ecarts.push_back("emballement : pas fini après " + std::to_string(s.Cpu.Etats) + " états T, PC en " +
                     Lieu(pc, nommeur));
  } else if (raison == RaisonArret::AppelInconnu) {
    ecarts.push_back(s.Explication());
  } else if (e.Appel && !revenu) {
    // After a HLT, PC is already past that one-byte instruction, so the message steps back by one
    // to name the HLT itself. For other reasons PC is shown as it stands.
    ecarts.push_back(std::string(raison == RaisonArret::Halte ? "HLT" : TexteRaison(raison)) + " en " +
                     Lieu(raison == RaisonArret::Halte ? static_cast<std::uint16_t>(pc - 1) : pc, nommeur) +
                     " avant le retour de la routine");
  }
}

void CompareRegistres(const TRegistres& r, const TEssai& e, std::vector<std::string>& ecarts) {
  for (const TValeurRegistre& v : e.Attendu) {
    const unsigned obtenu = Lit(r, v.Nom);
    if (obtenu == v.Valeur) continue;
    // Flags must leave before the width is chosen: "S" or "Z" has one letter, like an 8-bit
    // register, and would be printed as a hexadecimal byte.
    if (EstDrapeau(v.Nom)) {
      ecarts.push_back(v.Nom + " attendu " + std::to_string(v.Valeur) + ", obtenu " + std::to_string(obtenu));
      continue;
    }
    // One letter means an 8-bit register, shown with two digits; pairs, SP and PC take four.
    const int chiffres = v.Nom.size() == 1 ? 2 : 4;
    ecarts.push_back(v.Nom + " attendu " + Nombre(v.Valeur, chiffres) + ", obtenu " + Nombre(obtenu, chiffres));
  }
}

void CompareMemoire(const TMachine& m, const TEssai& e, const TNommeur* nommeur, std::vector<std::string>& ecarts) {
  constexpr int EcartsMax = 8;
  int n = 0;
  for (const TOctetsEssai& o : e.AttenduMemoire)
    for (std::size_t i = 0; i < o.Octets.size(); ++i) {
      // The cast wraps the address at 64K: an expected block that starts at FFFFH goes on at
      // 0000H.
      const auto adresse = static_cast<std::uint16_t>(o.Adresse + i);
      if (m.Memoire[adresse] == o.Octets[i]) continue;
      // Counting goes on after the eighth message so that the last line can give the remainder: 11
      // wrong bytes give 8 messages, then "et 3 autres octets différents".
      if (++n > EcartsMax) continue;
      ecarts.push_back("mémoire en " + Lieu(adresse, nommeur) + " attendue " + Nombre(o.Octets[i], 2) +
                       ", obtenue " + Nombre(m.Memoire[adresse], 2));
    }
  if (n > EcartsMax) ecarts.push_back("et " + std::to_string(n - EcartsMax) + " autres octets différents");
}

void CompareSorties(const TMachine& m, const TEssai& e, std::vector<std::string>& ecarts) {
  // Filters the journal port by port, then compares whole lists, so a missing, extra or misplaced
  // value is a difference. The order of outputs between two ports is not checked.
  for (const TValeursPort& p : e.AttenduSorties) {
    std::vector<std::uint8_t> obtenues;
    for (const TSortiePort& s : m.JournalSorties)
      if (s.Port == p.Port) obtenues.push_back(s.Valeur);
    if (obtenues != p.Valeurs)
      ecarts.push_back("sorties du port " + HexaAsm(p.Port, 2) + " attendues " + ListeOctets(p.Valeurs) +
                       ", obtenues " + ListeOctets(obtenues));
  }
}

void CompareEtats(std::uint64_t etats, const TEssai& e, std::vector<std::string>& ecarts) {
  // The exact count and the maximum are separate checks, and a case may carry both. The maximum is
  // inclusive: 400 T-states pass "Etats max = 400".
  if (e.Etats && etats != *e.Etats)
    ecarts.push_back("états T attendus " + std::to_string(*e.Etats) + ", obtenus " + std::to_string(etats));
  if (e.EtatsMax && etats > *e.EtatsMax)
    ecarts.push_back("états T au plus " + std::to_string(*e.EtatsMax) + ", obtenus " + std::to_string(etats));
}

// The session of a case: the program loaded afresh with the settings and
// started at its entry, then the case set up on it.
std::vector<std::uint16_t> Prepare(TSession& s, const TProgramme& programme, const TReglagesSim& reglages,
                                   const TEssai& e, TConsoleEssai& console, TEntreesEssai& entrees) {
  const TReglagesSim r = ReglagesEssai(reglages, e);
  s.Cpu.Modele = r.Processeur;
  // The program is placed in a copy, so the caller's stays as it was for the next case.
  TProgramme place = programme;
  const std::uint16_t entree = PlaceProgramme(place, r);
  ChargeDans(s, place);
  for (const auto& m : r.MemoireMorte) s.AjouteMemoireMorte(m.Debut, m.Fin);
  // The start at the program's entry must come before MonteEssai, which then replaces PC and the
  // registers the case names; in the other order the start could undo them.
  s.Demarre(entree);
  // CP/M may be asked for by the settings or by the program itself, and it takes precedence over a
  // console port.
  if (r.Cpm || programme.Cpm) s.PrepareCpm(&console);
  else if (r.PortConsole) s.BrancheConsole(*r.PortConsole, &console);
  return MonteEssai(s, e, entrees);
}

}  // namespace

void TEntreesEssai::Ajoute(const TValeursPort& p) {
  // Values are appended, so two entries for the same port are read one after the other as a single
  // list.
  auto& file = valeurs_[p.Port];
  file.insert(file.end(), p.Valeurs.begin(), p.Valeurs.end());
}

std::uint8_t TEntreesEssai::Entree(std::uint8_t port) {
  // Looking up a port never given creates an empty queue, which then reads as FFH like a spent
  // one.
  auto& file = valeurs_[port];
  if (file.empty()) return 0xFF;
  const std::uint8_t v = file.front();
  file.pop_front();
  return v;
}

TReglagesSim ReglagesEssai(const TReglagesSim& reglages, const TEssai& e) {
  TReglagesSim r = reglages;
  r.Processeur = e.Processeur.value_or(reglages.Processeur);
  return r;
}

std::vector<std::uint16_t> MonteEssai(TSession& s, const TEssai& e, TEntreesEssai& entrees) {
  for (const auto& i : e.Interruptions) s.ProgrammeInterruption(i);
  s.LimiteEtats = e.Limite;
  // Appel wins when both are given. With neither, PC keeps the entry address set by the session's
  // start.
  if (e.Appel || e.Depuis) s.Cpu.Reg.PC = e.Appel ? *e.Appel : *e.Depuis;
  for (const TValeursPort& p : e.Entrees) {
    entrees.Ajoute(p);
    s.Machine.Attache(&entrees, p.Port);
  }
  // Registers come before the return address is pushed, so that an SP given by the case is the
  // stack the routine is called on.
  for (const TValeurRegistre& v : e.Registres) Ecrit(s.Cpu.Reg, v);
  for (const TOctetsEssai& o : e.Memoire)
    for (std::size_t i = 0; i < o.Octets.size(); ++i)
      s.Machine.Memoire[static_cast<std::uint16_t>(o.Adresse + i)] = o.Octets[i];
  std::vector<std::uint16_t> fins;
  if (e.Appel) {
    auto& r = s.Cpu.Reg;
    // Does what a CALL does to the stack, low byte at the lower address. With SP = 4000H the two
    // bytes go to 3FFEH and 3FFFH and the routine starts with SP = 3FFEH. Memory is filled before
    // this, so a block that covers those bytes does not overwrite the return address.
    r.SP = static_cast<std::uint16_t>(r.SP - 2);
    s.Machine.Memoire[r.SP] = Retour & 0xFF;
    s.Machine.Memoire[static_cast<std::uint16_t>(r.SP + 1)] = Retour >> 8;
    fins.push_back(Retour);
  }
  if (e.Jusqua) fins.push_back(*e.Jusqua);
  return fins;
}

// Keeps together what the session points to during the run. It lives on the heap, so the addresses
// of the console and of the inputs stay fixed.
struct TEssaiPrepare::Etat {
  // Essai must stay declared before Console: members are built in that order, and the console
  // takes a reference to the copied case's input.
  explicit Etat(const TEssai& e, IConsole* echo) : Essai(e), Console(Essai.ConsoleEntree, echo) {}
  TEssai Essai;
  TConsoleEssai Console;
  TEntreesEssai Entrees;
  std::vector<std::uint16_t> Fins;
  std::uint16_t SPRetour = 0;
};

TEssaiPrepare::TEssaiPrepare(TSession& s, const TProgramme& programme, const TReglagesSim& reglages,
                             const TEssai& e, IConsole* echo)
    : e_(std::make_unique<Etat>(e, echo)) {
  e_->Fins = Prepare(s, programme, reglages, e_->Essai, e_->Console, e_->Entrees);
  // Undoes the push to find SP as it was before the call: 3FFEH gives back 4000H. Without Appel
  // the figure is not used by Arrive.
  e_->SPRetour = static_cast<std::uint16_t>(s.Cpu.Reg.SP + 2);
}

// Defined here because unique_ptr needs the complete Etat to delete it, and the header only
// declares that type.
TEssaiPrepare::~TEssaiPrepare() = default;

const TEssai& TEssaiPrepare::Essai() const { return e_->Essai; }

const std::vector<std::uint16_t>& TEssaiPrepare::Fins() const { return e_->Fins; }

bool TEssaiPrepare::Arrive(const TSession& s) const {
  const auto& r = s.Cpu.Reg;
  const TEssai& e = e_->Essai;
  // PC alone does not prove a return: a stray jump to FFFFH, or a return with the stack out of
  // balance, gets there with another SP. Jusqua asks only for the address.
  return (e.Appel && r.PC == Retour && r.SP == e_->SPRetour) || (e.Jusqua && r.PC == *e.Jusqua);
}

TResultatEssai TEssaiPrepare::Juge(const TSession& s, RaisonArret raison, const TNommeur* nommeur) const {
  const TEssai& e = e_->Essai;
  TResultatEssai resultat;
  resultat.Etats = s.Cpu.Etats;
  // Arrive is also true at Jusqua, so a called routine stopped there is not reported as failing to
  // return.
  JugeFin(s, e, raison, e.Appel && Arrive(s), nommeur, resultat.Ecarts);
  // The checks go on even after a bad ending, so the result lists each difference found and not
  // just the first.
  CompareRegistres(s.Cpu.Reg, e, resultat.Ecarts);
  CompareMemoire(s.Machine, e, nommeur, resultat.Ecarts);
  CompareSorties(s.Machine, e, resultat.Ecarts);
  const std::string& sortie = e_->Console.Sortie;
  // The text is compared whole, and only when the case expects one; otherwise what the program
  // wrote is ignored.
  if (e.Console && sortie != *e.Console)
    resultat.Ecarts.push_back("console attendue « " + Montre(*e.Console) + " », obtenue « " + Montre(sortie) +
                              " »");
  CompareEtats(s.Cpu.Etats, e, resultat.Ecarts);
  resultat.Reussi = resultat.Ecarts.empty();
  return resultat;
}

TResultatEssai ExecuteEssai(const TProgramme& programme, const TReglagesSim& reglages, const TEssai& e,
                            const TNommeur* nommeur, TTrace* trace) {
  const double debut = TempsProcesseur();
  auto session = std::make_unique<TSession>();
  TSession& s = *session;
  const TEssaiPrepare cas(s, programme, reglages, e);
  for (const std::uint16_t fin : cas.Fins()) s.AjouteArret(fin);
  // The case's first instruction runs whatever lies there: Jusqua may be
  // Depuis, for a loop run once round.
  s.Cpu.ArretIgnoreEn = s.Cpu.Reg.PC;
  RaisonArret raison;
  // With a trace the run goes one instruction at a time, and Aucune means carry on; without one,
  // Execute runs until something stops it. A stop at an end address where Arrive is false, such as
  // FFFFH with the wrong SP, does not finish the case.
  for (bool premier = true;; premier = false) {
    // The instruction is traced before it runs, so the one at the end address is left out. The
    // first is traced even when Arrive is already true, as when Jusqua equals Depuis.
    if (trace && (premier || !cas.Arrive(s))) trace->Instruction(s);
    raison = trace ? s.Pas() : s.Execute();
    if (raison == RaisonArret::Aucune) continue;  // one step of a traced run
    if (raison != RaisonArret::PointArret || cas.Arrive(s)) break;
  }
  TResultatEssai resultat = cas.Juge(s, raison, nommeur);
  resultat.Secondes = TempsProcesseur() - debut;
  return resultat;
}

std::string LigneResultat(const TEssai& e, const TResultatEssai& r) {
  if (r.Reussi) return "OK  " + e.Nom + " (" + std::to_string(r.Etats) + " états T)";
  std::string t = "ÉCHEC " + e.Nom + " : ";
  for (std::size_t i = 0; i < r.Ecarts.size(); ++i) t += (i ? " ; " : "") + r.Ecarts[i];
  return t;
}

std::string LigneBilanEssais(std::size_t reussis, std::size_t echoues) {
  return std::to_string(reussis) + " réussis, " + std::to_string(echoues) + " échoués";
}

namespace {

// Text for an XML attribute or element: the five entities escaped, and the
// control characters that XML 1.0 cannot hold replaced by U+FFFD.
std::string Xml(std::string_view texte) {
  std::string x;
  for (char c : texte) {
    switch (c) {
      case '&': x += "&amp;"; break;
      case '<': x += "&lt;"; break;
      case '>': x += "&gt;"; break;
      case '"': x += "&quot;"; break;
      case '\'': x += "&apos;"; break;
      default:
        // Tab, line feed and carriage return are the only controls below 20H that XML 1.0 accepts.
        // The three bytes added here are U+FFFD in UTF-8.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') x += "\xEF\xBF\xBD";
        else x += c;
    }
  }
  return x;
}

std::string Secondes(double s) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "%.6f", s);
  return texte;
}

// The file's name without its folder and extension, for the test's class.
std::string Classe(const std::string& fichier) {
  // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole name is kept.
  std::string nom = fichier.substr(fichier.find_last_of('/') + 1);
  const auto point = nom.rfind('.');
  // A name whose only dot comes first, such as ".essais", is kept whole rather than cut to
  // nothing; "mult.essais" gives "mult".
  return point == std::string::npos || point == 0 ? nom : nom.substr(0, point);
}

}  // namespace

std::string RapportJUnit(const std::vector<TSuiteEssais>& suites) {
  std::size_t tests = 0, echecs = 0;
  double temps = 0;
  std::string corps;
  // The body is built first because the opening tags carry totals known only once the cases have
  // been gone through, for each suite and then for the whole report.
  for (const TSuiteEssais& suite : suites) {
    std::size_t echecsSuite = 0;
    double tempsSuite = 0;
    std::string cas;
    // Cases and results are paired by position, so both lists must be in the same order; the loop
    // stops at the shorter one.
    for (std::size_t i = 0; i < suite.Essais.size() && i < suite.Resultats.size(); ++i) {
      const TEssai& e = suite.Essais[i];
      const TResultatEssai& r = suite.Resultats[i];
      tempsSuite += r.Secondes;
      cas += "    <testcase name=\"" + Xml(e.Nom) + "\" classname=\"" + Xml(Classe(suite.Nom)) + "\" time=\"" +
             Secondes(r.Secondes) + "\" file=\"" + Xml(e.Fichier) + "\" line=\"" + std::to_string(e.Ligne) + "\"";
      if (r.Reussi) {
        cas += "/>\n";
        continue;
      }
      ++echecsSuite;
      std::string detail;
      for (const std::string& ecart : r.Ecarts) detail += ecart + "\n";
      // The first difference serves as the short message and the element's text holds them all,
      // one per line.
      cas += ">\n      <failure message=\"" + Xml(r.Ecarts.empty() ? "" : r.Ecarts.front()) +
             "\" type=\"echec\">" + Xml(detail) + "</failure>\n    </testcase>\n";
    }
    tests += suite.Resultats.size();
    echecs += echecsSuite;
    temps += tempsSuite;
    corps += "  <testsuite name=\"" + Xml(suite.Nom) + "\" tests=\"" + std::to_string(suite.Resultats.size()) +
             "\" failures=\"" + std::to_string(echecsSuite) + "\" errors=\"0\" skipped=\"0\" time=\"" +
             Secondes(tempsSuite) + "\">\n" + cas + "  </testsuite>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"korvasm-sim\" tests=\"" +
         std::to_string(tests) + "\" failures=\"" + std::to_string(echecs) + "\" errors=\"0\" time=\"" +
         Secondes(temps) + "\">\n" + corps + "</testsuites>\n";
}

}  // namespace korv
