// The state as the client shows it: the call chain, the scopes and their
// variables, the values of expressions, the sources of the run.
#include <cinttypes>
#include <cstdio>

#include "protocole/dap/adaptateur.h"
#include "protocole/dap/console_dap.h"
#include "protocole/dap/erreur.h"
#include "socle/fichiers.h"
#include "socle/hexa.h"

namespace korv::dap {

// The mask fits the hexadecimal part to the width asked for, while the decimal part stays as
// given: -1 on 2 digits gives the byte FF beside (-1), on 4 digits the word FFFF. More than 4
// digits means 24 bits.
std::string TexteValeur(std::int64_t valeur, int chiffres) {
  const auto v = static_cast<std::uint32_t>(valeur) & (chiffres <= 2 ? 0xFFu : chiffres <= 4 ? 0xFFFFu : 0xFFFFFFu);
  return HexaAsm(v, chiffres) + " (" + std::to_string(valeur) + ")";
}

// The protocol leaves the form of a reference to the adapter. Here it is the address itself, so
// one text serves both as memory reference and as instruction pointer reference.
std::string Reference(std::uint16_t adresse) { return "0x" + Hexa(adresse, 4); }

namespace {

// Numbered from 1 because a variablesReference of 0 tells the client there is nothing to expand.
// Portees hands these numbers out; Variables and DefinitVariable take them back.
enum Portee : int { PorteeRegistres = 1, PorteeIndicateurs, PorteeInterruptions, PorteePorts, PorteeCompteurs };

// A register of the processor as the Registres scope shows and sets it.
struct TRegistreVue {
  const char* Nom;
  // Also sets the bounds DefinitVariable accepts, and a 4 gives the variable a memory reference.
  int Chiffres;  // 2: a byte, 4: a word
  std::uint16_t (*Lit)(const TRegistres&);
  void (*Ecrit)(TRegistres&, std::uint16_t);
};

// High byte first: 1234H puts 12H in haut and 34H in bas.
void EcritPaire(TRegistres& r, Registre haut, Registre bas, std::uint16_t v) {
  r[haut] = static_cast<std::uint8_t>(v >> 8);
  r[bas] = static_cast<std::uint8_t>(v);
}

// A macro, because the lambdas may capture nothing if they are to become plain function pointers:
// the register has to be written into their text.
#define KORV_OCTET(N, R) \
  {N, 2, [](const TRegistres& r) -> std::uint16_t { return r[R]; }, \
   [](TRegistres& r, std::uint16_t v) { r[R] = static_cast<std::uint8_t>(v); }}

// The order here is the order the client shows. The pairs have no storage of their own, so setting
// BC changes B and C. Writing PSW clears bit 3 of the flags: 12FFH leaves 12H in A and F7H in F.
const TRegistreVue Registres[] = {
    KORV_OCTET("A", RegA), KORV_OCTET("B", RegB), KORV_OCTET("C", RegC), KORV_OCTET("D", RegD),
    KORV_OCTET("E", RegE), KORV_OCTET("H", RegH), KORV_OCTET("L", RegL),
    {"BC", 4, [](const TRegistres& r) { return r.BC(); }, [](TRegistres& r, std::uint16_t v) { EcritPaire(r, RegB, RegC, v); }},
    {"DE", 4, [](const TRegistres& r) { return r.DE(); }, [](TRegistres& r, std::uint16_t v) { EcritPaire(r, RegD, RegE, v); }},
    {"HL", 4, [](const TRegistres& r) { return r.HL(); }, [](TRegistres& r, std::uint16_t v) { EcritPaire(r, RegH, RegL, v); }},
    {"SP", 4, [](const TRegistres& r) { return r.SP; }, [](TRegistres& r, std::uint16_t v) { r.SP = v; }},
    {"PC", 4, [](const TRegistres& r) { return r.PC; }, [](TRegistres& r, std::uint16_t v) { r.PC = v; }},
    {"PSW", 4, [](const TRegistres& r) { return r.PSW(); },
     [](TRegistres& r, std::uint16_t v) { EcritPaire(r, RegA, RegF, static_cast<std::uint16_t>(v & 0xFFF7)); }},
};
#undef KORV_OCTET

struct TIndicateurVue {
  const char* Nom;
  std::uint8_t Bit;
};
const TIndicateurVue Indicateurs[] = {{"S", DrapS}, {"Z", DrapZ}, {"K", DrapK}, {"AC", DrapAC},
                                      {"P", DrapP}, {"V", DrapV}, {"CY", DrapCY}};

// A variablesReference of 0 makes the variable a leaf. The memory reference is added only when
// given, since its presence lets the client open memory at that address.
json Variable(const std::string& nom, const std::string& valeur, std::optional<std::uint16_t> reference = {}) {
  json v = {{"name", nom}, {"value", valeur}, {"variablesReference", 0}};
  if (reference) v["memoryReference"] = Reference(*reference);
  return v;
}

std::string Bit(bool b) { return b ? "1" : "0"; }

// "[expr]" reads a byte of memory, "W[expr]" a word (low byte first).
bool LitAccesMemoire(const std::string& texte, std::string& adresse, bool& mot) {
  // False sends the whole text to the ordinary evaluator in Valeur, so the outputs count only on
  // true. " W [HL] " gives the address "HL" and mot true.
  const auto debut = texte.find_first_not_of(" \t");
  const auto fin = texte.find_last_not_of(" \t");
  // The test for a blank text comes first: fin is then npos too and must not be used as an index.
  if (debut == std::string::npos || texte[fin] != ']') return false;
  std::size_t crochet = debut;
  mot = texte[debut] == 'W' || texte[debut] == 'w';
  // Blanks are allowed between the W and its bracket. A name that merely starts with W finds
  // another character here and is refused just below.
  if (mot) crochet = texte.find_first_not_of(" \t", debut + 1);
  if (crochet == std::string::npos || texte[crochet] != '[') return false;
  adresse = texte.substr(crochet + 1, fin - crochet - 1);
  return true;
}

}  // namespace

std::string TAdaptateur::CheminSource(const std::string& fichier) const {
  return fichier.empty() ? fichier : CheminEntier(fichier);
}

json TAdaptateur::Source(const std::string& fichier) const {
  const std::string chemin = CheminSource(fichier);
  return {{"name", NomSansRepertoire(chemin)}, {"path", CheminDuSysteme(chemin)}};
}

// Works without a debugger too, giving the bare address. An address without a label likewise shows
// no parentheses.
std::string TAdaptateur::NomAdresse(std::uint16_t adresse) const {
  const std::string nom = debogueur_ ? debogueur_->Nommeur().Etiquette(adresse) : std::string();
  return HexaAsm(adresse, 4) + (nom.empty() ? "" : " (" + nom + ")");
}

// The value of an expression or of a memory access, shared by Evalue and DefinitVariable. It uses
// debogueur_ without a test, so the caller must have checked that a program is there. None means
// failure, with the reason expected in erreur.
std::optional<std::int32_t> TAdaptateur::Valeur(const std::string& expression, std::string& erreur) const {
  std::string adresse;
  bool mot = false;
  if (!LitAccesMemoire(expression, adresse, mot)) return debogueur_->EvalueCondition(expression, erreur);
  const auto a = debogueur_->EvalueCondition(adresse, erreur);
  if (!a) return a;
  // Checked before the cast to 16 bits, which would otherwise turn 10000H into address 0 and
  // silently read the wrong byte. Negative addresses are refused rather than wrapped.
  if (*a < 0 || *a > 0xFFFF) {
    erreur = "adresse hors de 0000H..0FFFFH : " + std::to_string(*a);
    return std::nullopt;
  }
  const auto& m = debogueur_->Session().Machine.Memoire;
  const auto x = static_cast<std::uint16_t>(*a);
  return mot ? LitMotMemoire(m, x) : m[x];
}

// The call chain read from the stack: each word from SP up that returns just
// after a CALL, Ccc or RST of the program is a caller's place.
namespace {

// The interrupt served at that vector.
std::string NomInterruption(std::uint16_t vecteur) {
  // The half vectors need their own cases: 2CH is 44, and 44 / 8 would give 5 instead of 5.5. The
  // whole ones divide exactly, as 38H, or 56, gives RST 7.
  switch (vecteur) {
    case 0x24: return "TRAP";
    case 0x2C: return "RST 5.5";
    case 0x34: return "RST 6.5";
    case 0x3C: return "RST 7.5";
    default: return "INTR (RST " + std::to_string(vecteur / 8) + ")";
  }
}

// A frame of the chain: the place it stands at, or a label between two.
struct TCadreVu {
  // Left at 0 in a label frame, where Pile does not read it.
  std::uint16_t Adresse = 0;
  std::string Etiquette;  // a label frame when not empty
};

}  // namespace

// Builds the whole chain first, innermost frame at index 0, then sends the slice the client asked
// for. The index in the whole chain is the frame's id, so a frame keeps its id whichever slice it
// comes in.
void TAdaptateur::Pile(const json& a, json& c) {
  auto v = Verrouille();
  ExigeArret();
  const TSession& s = debogueur_->Session();
  const auto& m = s.Machine.Memoire;
  // Halted, PC is past the HLT: the frame shows the HLT.
  const bool apresHalte = s.Cpu.Halte && m[static_cast<std::uint16_t>(s.Cpu.Reg.PC - 1)] == 0x76;
  // The casts to 16 bits make the address before 0000H wrap to FFFFH. When the byte before PC is
  // not a HLT, PC itself is shown even if the processor is halted.
  std::vector<TCadreVu> cadres{{static_cast<std::uint16_t>(s.Cpu.Reg.PC - (apresHalte ? 1 : 0)), {}}};
  const std::vector<TCadreAppel> chaine = debogueur_->ChaineAppels();
  // Walked backwards because the client expects the most recent call first. For an interruption
  // the label goes in ahead of the interrupted place, so it appears between the handler and the
  // code it broke into.
  for (auto it = chaine.rbegin(); it != chaine.rend(); ++it) {
    // The interrupted instruction is the one to run on return.
    if (it->Interruption) cadres.push_back({0, "Interruption " + NomInterruption(it->Cible)});
    cadres.push_back({it->Appel, {}});
  }
  // A levels of 0, or none, asks for all the frames. With 5 frames, startFrame 1 and levels 2 send
  // those of index 1 and 2; a start past the end sends an empty list.
  const std::size_t debut = a.value("startFrame", 0);
  const std::size_t nombre = a.value("levels", 0);
  c["stackFrames"] = json::array();
  for (std::size_t i = debut; i < cadres.size() && (nombre == 0 || i < debut + nombre); ++i) {
    if (!cadres[i].Etiquette.empty()) {
      // A label frame carries no source and no instruction reference, as it stands for no place in
      // the program.
      c["stackFrames"].push_back(
          {{"id", i}, {"name", cadres[i].Etiquette}, {"line", 0}, {"column", 0}, {"presentationHint", "label"}});
      continue;
    }
    const std::uint16_t pc = cadres[i].Adresse;
    std::string nom = debogueur_->Nommeur().Etiquette(pc);
    if (nom.empty()) nom = HexaAsm(pc, 4);
    json f = {{"id", i}, {"column", 1}, {"line", 0}, {"instructionPointerReference", Reference(pc)}};
    // Inside a body, the frame still points at Fichier and Ligne; the place within the body is
    // only added to the name.
    if (const auto lieu = debogueur_->Lieu(pc)) {
      if (lieu->DansCorps())
        nom += " — " + lieu->NomCorps + " " + NomSansRepertoire(lieu->FichierCorps) + ":" +
               std::to_string(lieu->LigneCorps);
      f["source"] = Source(lieu->Fichier);
      f["line"] = lieu->Ligne;
    } else {
      // Asks the client to dim a frame that has no source to open.
      f["presentationHint"] = "subtle";
    }
    f["name"] = nom;
    c["stackFrames"].push_back(f);
  }
  // Counts the whole chain, labels included, not the slice sent, so the client knows whether to
  // ask for more.
  c["totalFrames"] = cadres.size();
}

// The requested frame is ignored: registers, ports and counters belong to the machine, so each
// frame gets the same scopes. No machine state is read here, hence no lock.
void TAdaptateur::Portees(const json&, json& c) {
  auto portee = [](const char* nom, int ref, bool cher = false) {
    return json{{"name", nom}, {"variablesReference", ref}, {"expensive", cher}};
  };
  c["scopes"] = json::array({portee("Registres", PorteeRegistres), portee("Indicateurs", PorteeIndicateurs),
                             portee("Interruptions", PorteeInterruptions), portee("Ports", PorteePorts),
                             portee("Compteurs", PorteeCompteurs)});
}

// Requires a program but not a stop, unlike Pile and DefinitVariable.
void TAdaptateur::Variables(const json& a, json& c) {
  auto v = Verrouille();
  ExigeProgramme();
  const TSession& s = debogueur_->Session();
  const TRegistres& r = s.Cpu.Reg;
  const TInterruptions& it = s.Cpu.Int;
  json liste = json::array();
  switch (a.at("variablesReference").get<int>()) {
    case PorteeRegistres:
      for (const auto& x : Registres) {
        // Unsigned, so a byte of FFH shows 255 as its decimal part, not -1.
        const std::uint16_t val = x.Lit(r);
        std::string texte = TexteValeur(val, x.Chiffres);
        if (std::string_view(x.Nom) == "PC") texte = NomAdresse(val);
        // The words, PSW included, carry their value as a memory reference, so the client can open
        // memory where HL or SP points.
        liste.push_back(Variable(x.Nom, texte, x.Chiffres == 4 ? std::optional<std::uint16_t>(val) : std::nullopt));
      }
      break;
    case PorteeIndicateurs:
      for (const auto& x : Indicateurs) liste.push_back(Variable(x.Nom, Bit(r[RegF] & x.Bit)));
      break;
    case PorteeInterruptions: {
      liste.push_back(Variable("IE", Bit(it.IE)));
      liste.push_back(Variable("M7.5", Bit(it.Masques & 4)));
      liste.push_back(Variable("M6.5", Bit(it.Masques & 2)));
      liste.push_back(Variable("M5.5", Bit(it.Masques & 1)));
      std::string lignes;
      // Listed in the processor's order of priority, highest first. With RST 7.5 and INTR both
      // raised, the text is "RST 7.5, INTR".
      for (auto [bit, nom] : {std::pair{LigneTRAP, "TRAP"}, {Ligne75, "RST 7.5"}, {Ligne65, "RST 6.5"},
                              {Ligne55, "RST 5.5"}, {LigneINTR, "INTR"}})
        if (it.Lignes & bit) lignes += (lignes.empty() ? "" : ", ") + std::string(nom);
      liste.push_back(Variable("En attente", lignes.empty() ? "aucune" : lignes));
      liste.push_back(Variable("SID", Bit(it.SID)));
      liste.push_back(Variable("SOD", Bit(it.SOD)));
      break;
    }
    case PorteePorts: {
      const TMachine& mach = s.Machine;
      liste.push_back(Variable("Dernier OUT", mach.JournalSorties.empty()
                                                   ? "aucun"
                                                   : "port " + HexaAsm(mach.JournalSorties.back().Port, 2) + " ← " +
                                                         HexaAsm(mach.JournalSorties.back().Valeur, 2)));
      // Looks at the instruction about to run: DBH is IN, and the byte after it, wrapping past
      // FFFFH, is its port.
      const std::uint8_t op = mach.Memoire[r.PC];
      if (op == 0xDB) {
        const std::uint8_t port = mach.Memoire[static_cast<std::uint16_t>(r.PC + 1)];
        // Wider than a byte so that a negative value can mean that none was set for the port,
        // which is shown as 0FFH. The console is tested first and wins over a set value.
        const std::int16_t val = mach.ValeursEntree[port];
        const bool console = !debogueur_->Reglages().Cpm && debogueur_->Reglages().PortConsole == port;
        liste.push_back(Variable("Prochain IN", "port " + HexaAsm(port, 2) + " → " +
                                                    (console  ? std::string("la console")
                                                     : val < 0 ? std::string("0FFH")
                                                               : HexaAsm(static_cast<std::uint32_t>(val), 2))));
      } else {
        liste.push_back(Variable("Prochain IN", "aucun à PC"));
      }
      // An int counter, since a byte could never reach 256 and the loop would not end. Ports
      // without a set value are left out.
      for (int p = 0; p < 256; ++p)
        if (mach.ValeursEntree[static_cast<std::size_t>(p)] >= 0)
          liste.push_back(Variable("IN " + HexaAsm(static_cast<std::uint32_t>(p), 2),
                                   HexaAsm(static_cast<std::uint32_t>(mach.ValeursEntree[static_cast<std::size_t>(p)]), 2)));
      break;
    }
    case PorteeCompteurs: {
      char temps[64];
      std::snprintf(temps, sizeof temps, "%.6f s", debogueur_->Secondes());
      liste.push_back(Variable("Instructions", std::to_string(s.Cpu.Instructions)));
      liste.push_back(Variable("États T", std::to_string(s.Cpu.Etats)));
      liste.push_back(Variable("Temps", temps));
      liste.push_back(Variable("Instructions depuis l'arrêt", std::to_string(debogueur_->InstructionsDepuisArret())));
      liste.push_back(Variable("États T depuis l'arrêt", std::to_string(debogueur_->EtatsDepuisArret())));
      break;
    }
    default:
      throw ErreurRequete("Variables inconnues");
  }
  c["variables"] = liste;
}

// The new value is an expression, so "[2000H]" copies a byte of memory. It is evaluated and
// checked before anything is written: a refused request changes nothing.
void TAdaptateur::DefinitVariable(const json& a, json& c) {
  auto v = Verrouille();
  ExigeArret();
  const int portee = a.at("variablesReference").get<int>();
  const std::string nom = a.at("name").get<std::string>();
  const std::string texte = a.at("value").get<std::string>();
  std::string erreur;
  const auto val = Valeur(texte, erreur);
  if (!val) throw ErreurRequete("Valeur illisible pour " + nom + " : " + erreur);
  TProcesseur& cpu = debogueur_->Session().Cpu;
  // Accepts both signed and unsigned readings: -128 to 255 for a byte, -32768 to 65535 for a word.
  // The cast on writing then stores -1 as FFH or FFFFH.
  auto borne = [&](std::int64_t max) {
    if (*val < -(max + 1) / 2 || *val > max)
      throw ErreurRequete("Valeur hors limites pour " + nom + " : " + texte);
  };
  if (portee == PorteeRegistres) {
    for (const auto& x : Registres)
      if (nom == x.Nom) {
        borne(x.Chiffres == 2 ? 0xFF : 0xFFFF);
        x.Ecrit(cpu.Reg, static_cast<std::uint16_t>(*val));
        // Read back from the register rather than echoed, so the client sees what was really kept,
        // such as a PSW without its bit 3.
        c["value"] = std::string_view(x.Nom) == "PC" ? NomAdresse(x.Lit(cpu.Reg)) : TexteValeur(x.Lit(cpu.Reg), x.Chiffres);
        return;
      }
  } else if (portee == PorteeIndicateurs) {
    for (const auto& x : Indicateurs)
      if (nom == x.Nom) {
        if (*val != 0 && *val != 1) throw ErreurRequete("Un indicateur vaut 0 ou 1 : " + texte);
        // Changes this flag's bit alone; the other bits of the register stay as they were.
        cpu.Reg[RegF] = static_cast<std::uint8_t>(*val ? cpu.Reg[RegF] | x.Bit : cpu.Reg[RegF] & ~x.Bit);
        c["value"] = Bit(*val);
        return;
      }
  } else if (portee == PorteeInterruptions) {
    // Takes the field by reference, so the choice of IE, SID or SOD below picks the very bit to
    // write.
    auto bit = [&](bool& b) {
      if (*val != 0 && *val != 1) throw ErreurRequete(nom + " vaut 0 ou 1 : " + texte);
      b = *val;
    };
    if (nom == "IE" || nom == "SID" || nom == "SOD") {
      bit(nom == "IE" ? cpu.Int.IE : nom == "SID" ? cpu.Int.SID : cpu.Int.SOD);
      // Called once the bit is written, so that it works from the new state.
      cpu.MetAJour();
      c["value"] = Bit(*val);
      return;
    }
  }
  // Reached by the names that matched nothing above and by what is read-only here: masks, pending
  // lines, ports and counters.
  throw ErreurRequete("« " + nom + " » ne se modifie pas ici");
}

void TAdaptateur::Evalue(const json& a, json& c) {
  const std::string expression = a.at("expression").get<std::string>();
  const std::string contexte = a.value("context", std::string());
  const std::string prefixe = PrefixeEntree;
  // Text typed for the program is handled before the lock and the program check below. The prefix
  // is removed and a newline ends the input.
  if (contexte == "repl" && expression.compare(0, prefixe.size(), prefixe) == 0) {
    if (!console_->Tape(expression.substr(prefixe.size()) + "\n"))
      throw ErreurRequete("Trop de texte attend déjà d'être lu par le programme");
    // Wakes what waits on reveil_, now that there is something to read.
    reveil_.notify_all();
    c = {{"result", ""}, {"variablesReference", 0}};
    return;
  }
  auto v = Verrouille();
  ExigeProgramme();
  std::string erreur;
  const auto val = Valeur(expression, erreur);
  if (!val) throw ErreurRequete(erreur);
  // Takes the narrowest width that holds the value, signed or not: 200 and -1 get 2 digits, 300
  // and -129 get 4, 70000 gets 6.
  c = {{"result", TexteValeur(*val, *val > 0xFFFF || *val < -0x8000 ? 6 : *val > 0xFF || *val < -0x80 ? 4 : 2)},
       {"variablesReference", 0}};
  if (*val >= 0 && *val <= 0xFFFF) c["memoryReference"] = Reference(static_cast<std::uint16_t>(*val));
}

void TAdaptateur::Sources(const json&, json& c) {
  auto v = Verrouille();
  ExigeProgramme();
  // Set first, so that a program without files answers an empty array rather than null.
  c["sources"] = json::array();
  for (const auto& f : debogueur_->Programme().Carte.Fichiers) c["sources"].push_back(Source(f));
}

}  // namespace korv::dap
