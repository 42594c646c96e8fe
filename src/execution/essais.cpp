/*
 * Turns the text of a test file into a list of TEssai, one for each [name] section or, when a
 * section has Cas lines, one for each of those. Each line loses its comment and is either a header
 * or a key and value that fills the open section; the section is checked and expanded into cases
 * only when the next header or the end of the file closes it. Values are assembler expressions
 * evaluated while reading, over the program's symbols and an idle session. The first error stops
 * the reading, leaves a French reason and a line number, and keeps the caller's list untouched. A
 * last function finds a project's test files when its settings name none.
 */
#include "execution/essais.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "execution/condition.h"
#include "execution/nombre.h"
#include "socle/fichiers.h"
#include "socle/symboles.h"

namespace korv {

namespace {

// The longest run a case may ask for (some seconds of the simulator), so
// that no file can hang a run, and the bytes all the cases of a file may
// hold together (a section's memory is copied into each of its Cas).
constexpr std::uint64_t LimiteMax = 10'000'000'000;
constexpr std::size_t OctetsMax = 16 << 20;

// The result is a view into the caller's text, as are those of the other cutting helpers below, so
// that text must outlive it. Only spaces and tabs go.
std::string_view Rogne(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

// A key as it is compared: lower case, without accents, apostrophes or
// spaces ("Attendu mémoire", "attendu memoire" and "AttenduMemoire" are one).
std::string Cle(std::string_view t) {
  std::string cle;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == 0xC3 && i + 1 < t.size()) {  // the accented letters of French, in UTF-8
      // Setting bit 20H folds capitals onto small letters: É is C3 89 and é is C3 A9, and both
      // give A9, hence 'e'. An accented letter outside the ranges tested becomes '?', which
      // matches no key.
      const auto s = static_cast<unsigned char>(t[++i]) | 0x20;
      cle += s >= 0xA8 && s <= 0xAB ? 'e' : s >= 0xA0 && s <= 0xA2 ? 'a' : s == 0xA7 ? 'c' : '?';
    } else if (c != ' ' && c != '\t' && c != '\'') {
      cle += static_cast<char>(std::tolower(c));
    }
  }
  return cle;
}

// The line without its comment: a ";" outside quotes.
std::string_view SansCommentaire(std::string_view ligne) {
  char guillemet = 0;
  for (std::size_t i = 0; i < ligne.size(); ++i) {
    const char c = ligne[i];
    if (guillemet) {
      // Inside double quotes a backslash takes the next character with it, so \" does not close
      // the text and a ";" after it stays part of the value. Inside single quotes a backslash is
      // an ordinary character.
      if (c == '\\' && guillemet == '"') ++i;
      else if (c == guillemet) guillemet = 0;
    } else if (c == '"' || c == '\'') {
      guillemet = c;
    } else if (c == ';') {
      return ligne.substr(0, i);
    }
  }
  return ligne;
}

// Empty pieces are kept: "1,,2" gives three and an empty text gives one. The callers rely on this
// to refuse a missing value, since Valeur rejects an empty piece.
std::vector<std::string_view> Decoupe(std::string_view t, char separateur) {
  std::vector<std::string_view> morceaux;
  for (std::size_t debut = 0;;) {
    const auto p = t.find(separateur, debut);
    morceaux.push_back(Rogne(t.substr(debut, p == std::string_view::npos ? p : p - debut)));
    if (p == std::string_view::npos) return morceaux;
    debut = p + 1;
  }
}

// Unlike Decoupe, runs of blanks count as one separator and no empty word comes out, so a blank
// text gives an empty list.
std::vector<std::string_view> Mots(std::string_view t) {
  std::vector<std::string_view> mots;
  for (std::size_t i = 0; i < t.size();) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    const std::size_t debut = i;
    while (i < t.size() && t[i] != ' ' && t[i] != '\t') ++i;
    if (i > debut) mots.push_back(t.substr(debut, i - debut));
  }
  return mots;
}

// The kind chooses the range a value may take and how many bits of it are kept.
enum class GenreNom { Octet, Mot, Drapeau };

struct TNomRegistre {
  const char* Nom;
  GenreNom Genre;
};

constexpr TNomRegistre NomsRegistres[] = {
    {"A", GenreNom::Octet},    {"B", GenreNom::Octet},    {"C", GenreNom::Octet},    {"D", GenreNom::Octet},
    {"E", GenreNom::Octet},    {"H", GenreNom::Octet},    {"L", GenreNom::Octet},    {"BC", GenreNom::Mot},
    {"DE", GenreNom::Mot},     {"HL", GenreNom::Mot},     {"SP", GenreNom::Mot},     {"PC", GenreNom::Mot},
    {"S", GenreNom::Drapeau},  {"Z", GenreNom::Drapeau},  {"K", GenreNom::Drapeau},  {"AC", GenreNom::Drapeau},
    {"P", GenreNom::Drapeau},  {"V", GenreNom::Drapeau},  {"CY", GenreNom::Drapeau},
};

// The comparison is exact and the table is in capitals, so the name must be put in capitals first,
// as Registres does. Null means the name is unknown.
const TNomRegistre* ChercheRegistre(const std::string& nom) {
  for (const auto& r : NomsRegistres)
    if (nom == r.Nom) return &r;
  return nullptr;
}

// A Cas line read: its registers before and what it expects.
struct TCasLu {
  // The line of the Cas itself, not of its section, so that the finished case points at the row it
  // came from.
  int Ligne = 0;
  std::string Texte;
  std::vector<TValeurRegistre> Registres, Attendu;
};

// The section being read: its own keys, then one case per Cas line (or the
// section itself when it has none).
struct TSection {
  TEssai Base;
  std::vector<TCasLu> Cas;
};

// Serves for one file: the open section, the byte total and the current line carry over from line
// to line and are not reset by Lit. The name is held by reference and must outlive the reader.
class TLecteur {
 public:
  TLecteur(const std::string& nom, const std::vector<TSymboleProgramme>& symboles)
      : nom_(nom), evaluateur_(symboles), vide_(std::make_unique<TSession>()) {}

  bool Lit(const std::vector<std::string>& lignes, std::vector<TEssai>& essais, std::string& message,
           int* ligne);

 private:
  bool Ligne(std::string_view texte);
  bool Cle(TEssai& e, const std::string& cle, std::string_view valeur);
  bool FinitSection(std::vector<TEssai>& essais);
  // Keeps the reason and returns false, so a failed check is a single return up through the
  // callers to Lit, which builds the message. A caller may wrap the reason already kept, as
  // Registres does to put the register's name before it.
  bool Faux(std::string raison) {
    raison_ = std::move(raison);
    return false;
  }

  // Evaluates an expression and accepts it only within min..max, both included; v is written only
  // on success.
  bool Valeur(std::string_view texte, std::int32_t min, std::int32_t max, const char* quoi, std::int32_t& v);
  bool Adresse(std::string_view texte, std::uint16_t& a) {
    std::int32_t v = 0;
    if (!Valeur(texte, 0, 0xFFFF, "adresse", v)) return false;
    a = static_cast<std::uint16_t>(v);
    return true;
  }
  bool Nombre(std::string_view texte, const char* quoi, std::uint64_t& n);
  bool Registres(std::string_view texte, bool attendu, std::vector<TValeurRegistre>& liste);
  bool Octets(std::string_view texte, TOctetsEssai& o);
  bool ValeursPort(std::string_view texte, TValeursPort& p);
  bool Texte(std::string_view texte, std::string& t);

  const std::string& nom_;
  TEvaluateurCondition evaluateur_;
  std::unique_ptr<TSession> vide_;  // the state the expressions are read over
  std::optional<TSection> section_;
  std::size_t octets_ = 0;  // held by the cases read so far
  int ligne_ = 0;
  std::string raison_;
};

bool TLecteur::Valeur(std::string_view texte, std::int32_t min, std::int32_t max, const char* quoi,
                      std::int32_t& v) {
  texte = Rogne(texte);
  if (texte.empty()) return Faux(std::string(quoi) + " attendue");
  std::string erreur;
  // A register named in the expression is read from the idle session, not from the case's own
  // values, because nothing has run yet when the file is read.
  const auto lu = evaluateur_.Evalue(std::string(texte), *vide_, erreur);
  if (!lu) return Faux(std::string(quoi) + " illisible : « " + std::string(texte) + " » : " + erreur);
  // The assembler's values have 24 bits: -1 comes as 0FFFFFFH.
  const std::int32_t valeur = *lu >= 0x800000 && *lu <= 0xFFFFFF ? *lu - 0x1000000 : *lu;
  // Tested after the sign is restored, so 0FFFFFFH passes as -1 where the range allows negatives,
  // while an address, whose range starts at 0, refuses it.
  if (valeur < min || valeur > max)
    return Faux(std::string(quoi) + " hors de " + std::to_string(min) + ".." + std::to_string(max) + " : « " +
                std::string(texte) + " »");
  v = valeur;
  return true;
}

// Counts of T-states go through here and not through Valeur, because they need 64 bits and the
// evaluator's values are far narrower.
bool TLecteur::Nombre(std::string_view texte, const char* quoi, std::uint64_t& n) {
  texte = Rogne(texte);
  if (LitNombre(texte, n)) return true;
  return Faux(std::string(quoi) + " incorrect : « " + std::string(texte) + " »");
}

// NOM=VALEUR NOM=VALEUR ...
bool TLecteur::Registres(std::string_view texte, bool attendu, std::vector<TValeurRegistre>& liste) {
  // Words are cut at blanks before the "=" is sought, so each assignment must be written without
  // spaces: "HL = 5" fails at the word "HL".
  const auto mots = Mots(texte);
  if (mots.empty()) return Faux("registres attendus, sous la forme A=5 HL=1234H CY=1");
  for (std::string_view mot : mots) {
    const auto egal = mot.find('=');
    std::string nom(mot.substr(0, egal));
    for (char& c : nom) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A word with no "=" is given no register at all, so it fails with the same message as an
    // unknown name.
    const TNomRegistre* r = egal == std::string_view::npos ? nullptr : ChercheRegistre(nom);
    if (!r) return Faux("registre ou drapeau attendu (A..L, BC, DE, HL, SP, S, Z, K, AC, P, V, CY) : « " +
                        std::string(mot) + " »");
    // PC can be expected after a run but not set before it, since the start comes from the
    // section's Appel or Depuis.
    if (nom == "PC" && !attendu) return Faux("PC se donne par Appel ou Depuis");
    std::int32_t v = 0;
    // Bytes and words accept both signed and unsigned spellings, so A=-1 and A=255 mean the same;
    // a flag takes only 0 or 1.
    const bool bon = r->Genre == GenreNom::Drapeau ? Valeur(mot.substr(egal + 1), 0, 1, "drapeau (0 ou 1)", v)
                     : r->Genre == GenreNom::Octet ? Valeur(mot.substr(egal + 1), -128, 255, "valeur", v)
                                                   : Valeur(mot.substr(egal + 1), -32768, 65535, "valeur", v);
    if (!bon) return Faux(nom + " : " + raison_);
    // The mask brings a negative value to its stored form: A=-1 becomes 0FFH and HL=-1 becomes
    // 0FFFFH. The entry is appended, so several lines of the same key add up.
    liste.push_back({nom, static_cast<std::uint16_t>(r->Genre == GenreNom::Octet ? v & 0xFF : v & 0xFFFF)});
  }
  return true;
}

// ADRESSE: octet, octet, W mot, ...
bool TLecteur::Octets(std::string_view texte, TOctetsEssai& o) {
  const auto deux = texte.find(':');
  if (deux == std::string_view::npos) return Faux("adresse: octets attendus, ex. TABLE: 1, 2, W 1234H");
  if (!Adresse(texte.substr(0, deux), o.Adresse)) return false;
  // An address followed by nothing still yields one empty piece, which Valeur refuses, so at least
  // one byte is required.
  for (std::string_view item : Decoupe(texte.substr(deux + 1), ',')) {
    std::int32_t v = 0;
    // W marks a word only when a blank follows it, so a symbol that merely begins with W, such as
    // WMAX, is still read as a byte expression.
    if (item.size() > 1 && (item[0] == 'W' || item[0] == 'w') && (item[1] == ' ' || item[1] == '\t')) {
      if (!Valeur(item.substr(2), -32768, 65535, "mot", v)) return false;
      // Low byte first, as the processor stores words: W 1234H gives 34H, then 12H.
      o.Octets.push_back(static_cast<std::uint8_t>(v));
      o.Octets.push_back(static_cast<std::uint8_t>(v >> 8));
    } else {
      if (!Valeur(item, -128, 255, "octet", v)) return false;
      o.Octets.push_back(static_cast<std::uint8_t>(v));
    }
  }
  // The last byte may lie at 0FFFFH but not beyond: one byte at 0FFFFH gives a sum of 10000H and
  // passes, two give 10001H and are refused rather than wrapped to address 0.
  if (o.Adresse + o.Octets.size() > 0x10000) return Faux("les octets passent la fin de la mémoire");
  return true;
}

// PORT: valeur, valeur, ...
bool TLecteur::ValeursPort(std::string_view texte, TValeursPort& p) {
  const auto deux = texte.find(':');
  if (deux == std::string_view::npos) return Faux("port: valeurs attendus, ex. 10H: 1, 2");
  std::int32_t v = 0;
  if (!Valeur(texte.substr(0, deux), 0, 255, "port", v)) return false;
  p.Port = static_cast<std::uint8_t>(v);
  const std::string_view valeurs = Rogne(texte.substr(deux + 1));
  // Decoupe would give one empty piece here and Valeur would refuse it, so the empty list has to
  // be accepted before the cut.
  if (valeurs.empty()) return true;  // no OUT expected there
  for (std::string_view item : Decoupe(valeurs, ',')) {
    if (!Valeur(item, -128, 255, "valeur", v)) return false;
    p.Valeurs.push_back(static_cast<std::uint8_t>(v));
  }
  return true;
}

// "texte", with \n \r \t \" \\ for a line end, a tab, a quote, a backslash.
bool TLecteur::Texte(std::string_view texte, std::string& t) {
  texte = Rogne(texte);
  // The length test comes first so that a lone quote is not taken as both the opening and the
  // closing one.
  if (texte.size() < 2 || texte.front() != '"' || texte.back() != '"')
    return Faux("texte entre guillemets attendu : « " + std::string(texte) + " »");
  t.clear();
  for (std::size_t i = 1; i + 1 < texte.size(); ++i) {
    char c = texte[i];
    if (c == '\\' && i + 2 < texte.size()) {
      c = texte[++i];
      c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    t += c;
  }
  return true;
}

// Each key's work on the case, its value already cut from the line.
bool TLecteur::Cle(TEssai& e, const std::string& cle, std::string_view valeur) {
  // The optional is set only once the address has been read, and FinitSection later tests whether
  // it is set to tell which of the start keys were given.
  auto adresse = [&](std::optional<std::uint16_t>& a) {
    std::uint16_t v = 0;
    if (!Adresse(valeur, v)) return false;
    a = v;
    return true;
  };
  // The names compared here are already in the form the free function Cle gives, so a new key must
  // be written in lower case without accents, apostrophes or spaces. Registers, memory blocks,
  // ports and interruptions accumulate when their key is repeated; for the other keys the last
  // line wins.
  if (cle == "appel") return adresse(e.Appel);
  if (cle == "depuis") return adresse(e.Depuis);
  if (cle == "jusqua") return adresse(e.Jusqua);
  if (cle == "registres") return Registres(valeur, false, e.Registres);
  if (cle == "attendu") return Registres(valeur, true, e.Attendu);
  if (cle == "memoire" || cle == "attendumemoire") {
    TOctetsEssai o;
    if (!Octets(valeur, o)) return false;
    (cle == "memoire" ? e.Memoire : e.AttenduMemoire).push_back(std::move(o));
    return true;
  }
  if (cle == "entrees" || cle == "attendusorties") {
    TValeursPort p;
    if (!ValeursPort(valeur, p)) return false;
    (cle == "entrees" ? e.Entrees : e.AttenduSorties).push_back(std::move(p));
    return true;
  }
  // An expected console text of "" still sets the optional, so expecting no output differs from
  // leaving the key out.
  if (cle == "console") {
    std::string t;
    if (!Texte(valeur, t)) return false;
    e.Console = std::move(t);
    return true;
  }
  if (cle == "consoleentree") return Texte(valeur, e.ConsoleEntree);
  if (cle == "interruption") {
    TInterruptionProgrammee i;
    if (!LitInterruption(Rogne(valeur), i))
      return Faux("interruption attendue sous la forme NOM@ETATS[/PERIODE], NOM étant TRAP, RST7.5, "
                  "RST6.5, RST5.5 ou INTR:n : « " + std::string(Rogne(valeur)) + " »");
    e.Interruptions.push_back(i);
    return true;
  }
  if (cle == "etats" || cle == "etatsmax") {
    std::uint64_t n = 0;
    if (!Nombre(valeur, "nombre d'états T", n)) return false;
    (cle == "etats" ? e.Etats : e.EtatsMax) = n;
    return true;
  }
  if (cle == "limite") {
    if (!Nombre(valeur, "nombre d'états T", e.Limite)) return false;
    // Unlike the two counts above, a limit of zero is refused here, and the upper bound keeps a
    // file from asking for an endless run.
    if (e.Limite == 0) return Faux("limite nulle");
    if (e.Limite > LimiteMax) return Faux("limite trop grande, au plus " + std::to_string(LimiteMax) + " états T");
    return true;
  }
  if (cle == "processeur") {
    const std::string_view p = Rogne(valeur);
    if (p != "8085" && p != "8080") return Faux("processeur inconnu (8085 ou 8080) : « " + std::string(p) + " »");
    e.Processeur = p == "8080" ? ModeleProcesseur::I8080 : ModeleProcesseur::I8085;
    return true;
  }
  return Faux("clé inconnue : « " + cle + " »");
}

bool TLecteur::Ligne(std::string_view ligne) {
  const std::string_view texte = Rogne(SansCommentaire(ligne));
  if (texte.empty()) return true;
  if (texte.front() == '[') {
    if (texte.back() != ']' || Rogne(texte.substr(1, texte.size() - 2)).empty())
      return Faux("en-tête de cas incorrect, attendu [nom du cas] : « " + std::string(texte) + " »");
    // Starts from a fresh section and drops any open one, so Lit must have called FinitSection
    // before passing a header here.
    section_.emplace();
    section_->Base.Nom = std::string(Rogne(texte.substr(1, texte.size() - 2)));
    section_->Base.Fichier = nom_;
    section_->Base.Ligne = ligne_;
    return true;
  }
  // Only the first "=" separates key from value; in "Cas = A=1 B=2 -> HL=2" the others stay in the
  // value for Registres to read.
  const auto egal = texte.find('=');
  if (egal == std::string_view::npos) return Faux("ligne sans « = » : « " + std::string(texte) + " »");
  if (!section_) return Faux("ligne avant le premier cas, qui commence par [nom du cas]");
  // The qualifier is needed because the member Cle hides the function of the same name that
  // normalises a key.
  const std::string cle = korv::Cle(texte.substr(0, egal));
  const std::string_view valeur = texte.substr(egal + 1);
  // The key goes to the section's base even when it follows Cas lines, and it still applies to
  // them, because the cases are built only when the section closes.
  if (cle != "cas") return Cle(section_->Base, cle, valeur);
  const auto fleche = valeur.find("->");
  if (fleche == std::string_view::npos) return Faux("Cas s'écrit registres -> attendu, ex. A=1 B=2 -> HL=2");
  TCasLu c;
  c.Ligne = ligne_;
  c.Texte = std::string(Rogne(valeur));
  const std::string_view avant = Rogne(valeur.substr(0, fleche));
  // The left side may be empty, for a case that adds no register to its section's; the right side
  // may not, since Registres refuses an empty list.
  if (!avant.empty() && !Registres(avant, false, c.Registres)) return false;
  if (!Registres(valeur.substr(fleche + 2), true, c.Attendu)) return false;
  section_->Cas.push_back(std::move(c));
  return true;
}

bool TLecteur::FinitSection(std::vector<TEssai>& essais) {
  if (!section_) return true;
  TSection s = std::move(*section_);
  // Emptied at once, so that a second call with no new header does nothing.
  section_.reset();
  const TEssai& b = s.Base;
  auto faux = [&](std::string raison) {
    // The current line is by now the next header or the end of the file, so the error is moved
    // back to the header of the section at fault.
    ligne_ = b.Ligne;
    return Faux(std::move(raison));
  };
  // Equal answers mean that both are given or that neither is, and both situations are refused.
  if (b.Appel.has_value() == b.Depuis.has_value())
    return faux("le cas « " + b.Nom + " » demande Appel = routine, ou Depuis = adresse (l'un des deux)");
  if (b.Jusqua && !b.Depuis) return faux("Jusqua va avec Depuis, pas avec Appel : le cas « " + b.Nom + " »");
  std::size_t octets = b.Nom.size() + b.Console.value_or("").size() + b.ConsoleEntree.size();
  for (const auto* liste : {&b.Memoire, &b.AttenduMemoire})
    for (const TOctetsEssai& o : *liste) octets += o.Octets.size();
  for (const auto* liste : {&b.Entrees, &b.AttenduSorties})
    for (const TValeursPort& p : *liste) octets += p.Valeurs.size();
  // Counted before any copy is made: a section holding 1 MiB with 17 Cas lines weighs 17 MiB and
  // is refused, since the bound is 16 MiB. A section without Cas lines counts once. The total runs
  // over the whole file.
  octets_ += octets * std::max<std::size_t>(s.Cas.size(), 1);
  if (octets_ > OctetsMax) return faux("trop d'octets et de cas pour un fichier d'essais");
  if (s.Cas.empty()) {
    essais.push_back(std::move(s.Base));
    return true;
  }
  for (TCasLu& c : s.Cas) {
    TEssai e = b;
    e.Nom += " : " + c.Texte;
    e.Ligne = c.Ligne;
    // The section's registers come first and the case's after them, so a register named in both
    // appears twice, the case's value last.
    e.Registres.insert(e.Registres.end(), c.Registres.begin(), c.Registres.end());
    e.Attendu.insert(e.Attendu.end(), c.Attendu.begin(), c.Attendu.end());
    essais.push_back(std::move(e));
  }
  return true;
}

bool TLecteur::Lit(const std::vector<std::string>& lignes, std::vector<TEssai>& essais, std::string& message,
                   int* ligne) {
  // Cases gather in a local list, so the caller's list changes only if the whole file is good.
  std::vector<TEssai> lus;
  bool bon = true;
  for (std::size_t i = 0; i < lignes.size() && bon; ++i) {
    ligne_ = static_cast<int>(i + 1);
    const std::string_view l = lignes[i];
    // The first test also guards front(), which must not be called on an empty view. The previous
    // section has to be closed before Ligne replaces it with the new one.
    if (!Rogne(SansCommentaire(l)).empty() && Rogne(l).front() == '[') bon = FinitSection(lus);
    // Ligne is not called after a failed close, so the reason and the line that FinitSection left
    // are not overwritten.
    bon = bon && Ligne(l);
  }
  // No header follows the last section, so it is closed here.
  if (bon) bon = FinitSection(lus);
  if (bon && lus.empty()) {
    ligne_ = static_cast<int>(lignes.size());
    bon = Faux("aucun cas : un cas commence par [nom du cas]");
  }
  if (!bon) {
    message = "Fichier " + NomSansRepertoire(nom_) + ", ligne " + std::to_string(ligne_) + " : " + raison_;
    if (ligne) *ligne = ligne_;
    return false;
  }
  essais = std::move(lus);
  return true;
}

}  // namespace

bool LitLignesEssais(const std::vector<std::string>& lignes, const std::string& nom,
                     const std::vector<TSymboleProgramme>& symboles, std::vector<TEssai>& essais,
                     std::string& message, int* ligne) {
  TLecteur lecteur(nom, symboles);
  return lecteur.Lit(lignes, essais, message, ligne);
}

bool LitEssais(const std::string& fichier, const std::vector<TSymboleProgramme>& symboles,
               std::vector<TEssai>& essais, std::string& message, ISystemeFichiers& fs, int* ligne) {
  std::vector<std::string> lignes;
  try {
    lignes = LitFichierTexte(fichier, fs);
  } catch (const ErreurFichier& err) {
    // A file that cannot be read has no line to show, so 0 is given; the lines of a file that was
    // read count from 1.
    message = err.what();
    if (ligne) *ligne = 0;
    return false;
  }
  return LitLignesEssais(lignes, fichier, symboles, essais, message, ligne);
}

std::vector<std::string> FichiersEssaisProjet(const std::string& projet, const TReglagesSim& reglages) {
  // Files listed in the settings take the place of the search. Without a project path there is no
  // folder to search, and the list comes back empty.
  if (!reglages.Essais.empty() || projet.empty()) return reglages.Essais;
  namespace fsys = std::filesystem;
  const auto barre = projet.find_last_of('/');
  // The final slash is kept so that names can be appended directly; a project path without a slash
  // gives an empty prefix, and the current folder is searched.
  const std::string dossier = barre == std::string::npos ? std::string() : projet.substr(0, barre + 1);
  std::vector<std::string> fichiers;
  std::error_code erreur;
  // The error_code forms are used so that a folder that cannot be opened gives an empty list
  // instead of an exception.
  for (fsys::directory_iterator it(dossier.empty() ? "." : dossier, erreur), fin; !erreur && it != fin;
       it.increment(erreur)) {
    const std::string nom = it->path().filename().string();
    // The suffix has 7 characters and the name must be longer, so a file called just ".essais" is
    // left out. Letter case does not matter.
    if (nom.size() > 7 && Majuscules(nom.substr(nom.size() - 7)) == ".ESSAIS" && it->is_regular_file(erreur))
      fichiers.push_back(dossier + nom);
  }
  // A directory is listed in no specified order; sorting makes the order of the files the same
  // each time.
  std::sort(fichiers.begin(), fichiers.end());
  return fichiers;
}

}  // namespace korv
