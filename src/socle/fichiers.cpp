/*
 * Turns files into UTF-8 lines and back, and works out the paths they are read from and written
 * to. A source read goes from DetecteCodage through a decoder to UTF-8 text, which DecoupeVues
 * then cuts into views, so the views live only as long as that text. Decoding always yields
 * something, falling back to Windows-1252 for stray bytes, while EncodeTexte refuses a character
 * that its target cannot hold. The path functions work on plain strings, except CheminEntier,
 * which asks the system, and ChercheFichier, which tests for existing files.
 */
#include "socle/fichiers.h"

#include <cctype>
#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>

namespace korv {

namespace {

// Windows-1252 code points of bytes 80H to 9FH (0 where the byte is unused).
constexpr char32_t Cp1252Haut[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// An unused byte keeps its own value, 81H giving U+0081, so decoding never fails.
char32_t DepuisCp1252(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return Cp1252Haut[c - 0x80] ? Cp1252Haut[c - 0x80] : c;
  return c;
}

// The inverse of DepuisCp1252 where one exists: U+20AC is found at index 0 and gives 80H. The
// zeros in the table cannot match, since values under 80H have already returned. A result of '?'
// may mean either a real question mark or no equivalent, which callers must tell apart.
char VersOctetCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (Cp1252Haut[i] == c) return static_cast<char>(0x80 + i);
  if (c >= 0x80 && c < 0xA0) return static_cast<char>(c);
  return '?';
}

// Decodes one UTF-8 sequence at i; returns false when it is not valid.
bool LitUtf8(std::string_view s, std::size_t& i, char32_t& c) {
  auto o = static_cast<unsigned char>(s[i]);
  int n;
  if (o < 0x80) { c = o; ++i; return true; }
  // Lead bytes C0H and C1H could only start overlong forms, and F5H and above would pass U+10FFFF,
  // so they are refused here.
  if (o >= 0xC2 && o <= 0xDF) { c = o & 0x1F; n = 1; }
  else if (o >= 0xE0 && o <= 0xEF) { c = o & 0x0F; n = 2; }
  else if (o >= 0xF0 && o <= 0xF4) { c = o & 0x07; n = 3; }
  else return false;
  for (int k = 1; k <= n; ++k) {
    if (i + static_cast<std::size_t>(k) >= s.size()) return false;
    auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((t & 0xC0) != 0x80) return false;
    c = (c << 6) | (t & 0x3F);
  }
  // Refuses overlong forms, values above U+10FFFF and surrogates. The index moves only after this
  // test, so on failure the caller still stands on the first byte and can treat it alone.
  if ((n == 2 && c < 0x800) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return false;
  i += static_cast<std::size_t>(n) + 1;
  return true;
}

// Joins surrogate pairs: D83DH, DE00H gives 10000H + (3DH << 10) + 200H = 1F600H. A surrogate
// without its partner is kept as a value of its own, and an odd last byte is dropped.
std::u32string DecodeUtf16(std::string_view s, bool grandBoutiste) {
  std::u32string r;
  r.reserve(s.size() / 2);
  auto unite = [&](std::size_t i) -> char32_t {
    auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    return grandBoutiste ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    char32_t u = unite(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
      char32_t v = unite(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        r.push_back(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    r.push_back(u);
  }
  return r;
}

}  // namespace

// Splits each value into groups of six bits: U+20AC gives E2H, 82H, ACH. Nothing is checked here,
// so a caller that needs valid UTF-8 must first screen out surrogates and values above U+10FFFF,
// as AjouteCaractere does.
void AjouteUtf8(std::string& r, std::u32string_view texte) {
  for (char32_t c : texte) {
    if (c < 0x80) {
      r.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      r.push_back(static_cast<char>(0xC0 | (c >> 6)));
      r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      r.push_back(static_cast<char>(0xE0 | (c >> 12)));
      r.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      r.push_back(static_cast<char>(0xF0 | (c >> 18)));
      r.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

std::string VersUtf8(std::u32string_view texte) {
  std::string r;
  r.reserve(texte.size());
  AjouteUtf8(r, texte);
  return r;
}

// Cannot fail: a byte that starts no valid sequence is read as Windows-1252 and the decoding
// resumes at the next byte, so mixed text keeps its valid parts.
std::u32string DepuisUtf8(std::string_view texte) {
  std::u32string r;
  r.reserve(texte.size());
  std::size_t i = 0;
  while (i < texte.size()) {
    char32_t c;
    if (LitUtf8(texte, i, c)) r.push_back(c);
    else r.push_back(DepuisCp1252(static_cast<unsigned char>(texte[i++])));
  }
  return r;
}

namespace {
// The length of the run of ASCII bytes from i, eight at a time.
std::size_t FinAscii(std::string_view o, std::size_t i) {
  // A set high bit in any of the eight bytes means a byte outside ASCII; the loop below then finds
  // which one. The copy through memcpy allows any alignment.
  for (; i + 8 <= o.size(); i += 8) {
    std::uint64_t mot;
    std::memcpy(&mot, o.data() + i, 8);
    if (mot & 0x8080808080808080ull) break;
  }
  while (i < o.size() && static_cast<unsigned char>(o[i]) < 0x80) ++i;
  return i;
}
}  // namespace

// ASCII runs are skipped in blocks, so LitUtf8 is called only where a byte of 80H or more stands.
// Empty text is valid.
bool Utf8Valide(std::string_view octets) {
  std::size_t i = 0;
  char32_t c;
  while ((i = FinAscii(octets, i)) < octets.size())
    if (!LitUtf8(octets, i, c)) return false;
  return true;
}

std::string Cp1252VersUtf8(std::string_view octets) {
  std::string r;
  r.reserve(octets.size());
  for (char c : octets) {
    char32_t point = DepuisCp1252(static_cast<unsigned char>(c));
    AjouteUtf8(r, std::u32string_view(&point, 1));
  }
  return r;
}

// Only UTF-8 without a mark comes back unchanged; the other encodings are decoded, which also
// drops their byte order mark.
std::string TexteUtf8(std::string octets) {
  if (DetecteCodage(octets) == Codage::Utf8) return octets;
  return VersUtf8(DecodeTexte(octets));
}

// Counts the bytes that are not continuation bytes (10xxxxxx), one per character in valid UTF-8.
std::size_t NombreCaracteres(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Needs i < t.size(), and always moves i forward by at least one byte. It is more lenient than
// LitUtf8: overlong forms and surrogates are decoded, not refused.
char32_t PointSuivant(std::string_view t, std::size_t& i) {
  auto o = static_cast<unsigned char>(t[i++]);
  int n = o >= 0xF0 && o <= 0xF4 ? 3 : o >= 0xE0 ? 2 : o >= 0xC0 ? 1 : 0;
  if (o >= 0xF5) n = 0;
  char32_t c = n == 3 ? o & 0x07 : n == 2 ? o & 0x0F : n == 1 ? o & 0x1F : o;
  // A second index, so that a broken or cut sequence returns its first byte as the value with i
  // just one byte further.
  std::size_t j = i;
  for (int k = 0; k < n; ++k, ++j) {
    if (j >= t.size() || (static_cast<unsigned char>(t[j]) & 0xC0) != 0x80) return o;
    c = c << 6 | (static_cast<unsigned char>(t[j]) & 0x3F);
  }
  i = j;
  return c;
}

// A valid character without a Windows-1252 byte becomes '?', while a byte that is not valid UTF-8
// is copied as it is.
void AjouteCp1252(std::string& r, std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t ascii = FinAscii(utf8, i);
    r.append(utf8.substr(i, ascii - i));
    i = ascii;
    if (i >= utf8.size()) break;
    char32_t c;
    if (LitUtf8(utf8, i, c)) r.push_back(VersOctetCp1252(c));
    else r.push_back(utf8[i++]);
  }
}

VuesLignes DecoupeVues(std::string_view texte) {
  VuesLignes lignes;
  DecoupeVues(texte, lignes);
  return lignes;
}

// The views point into texte, which must outlive them unchanged. CR, LF and CR LF each end a line;
// an end of line at the very end adds no empty line, so "a\n\nb\n" gives "a", "", "b", and empty
// text gives none.
void DecoupeVues(std::string_view texte, VuesLignes& lignes) {
  lignes.clear();
  // Room for lines of eight bytes on average: untouched room costs nothing.
  lignes.reserve(texte.size() / 8 + 16);
  const char* const debut = texte.data();
  const char* const fin = debut + texte.size();
  // Without CR, only LF ends a line: the LFs are found eight bytes at a time.
  if (!std::memchr(debut, '\r', texte.size())) {
    const char* ligne = debut;
    const char* p = debut;
    for (; fin - p >= 8; p += 8) {
      std::uint64_t mot;
      std::memcpy(&mot, p, 8);
      // In the next step a zero byte gives 00H + 7FH = 7FH, whose clear high bit is inverted to
      // 80H, while 01H gives 80H and drops out. The sum never exceeds FEH in a byte, so no carry
      // reaches its neighbour.
      const std::uint64_t x = mot ^ 0x0A0A0A0A0A0A0A0Aull;  // LF bytes become zero
      // The high bit of each zero byte, exactly.
      std::uint64_t zeros = ~(((x & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | x) &
                            0x8080808080808080ull;
      while (zeros) {
        // The first byte in memory is the lowest on a little-endian machine.
        const int octet = std::endian::native == std::endian::little ? std::countr_zero(zeros) / 8
                                                                     : std::countl_zero(zeros) / 8;
        const char* lf = p + octet;
        lignes.emplace_back(ligne, static_cast<std::size_t>(lf - ligne));
        ligne = lf + 1;
        // Clears the mark just used, so the next turn finds the following LF of the same eight
        // bytes.
        zeros &= ~(std::uint64_t{0x80} << (std::endian::native == std::endian::little
                                               ? 8 * octet
                                               : 8 * (7 - octet)));
      }
    }
    // The last bytes, fewer than eight, are too few for a whole word.
    for (; p < fin; ++p)
      if (*p == '\n') {
        lignes.emplace_back(ligne, static_cast<std::size_t>(p - ligne));
        ligne = p + 1;
      }
    if (ligne < fin) lignes.emplace_back(ligne, static_cast<std::size_t>(fin - ligne));
    return;
  }
  // Keeping the position avoids a new search for LF at each line, which would rescan the rest of a
  // text whose lines end in CR alone.
  const char* lf = nullptr;  // the next LF at or after p, or fin when there is none
  for (const char* p = debut; p < fin;) {
    if (lf < p) {
      lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(fin - p)));
      if (!lf) lf = fin;
    }
    auto cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
    const char* q = cr ? cr : lf;
    lignes.emplace_back(p, static_cast<std::size_t>(q - p));
    // Steps onto the LF of a CR LF pair, so that the two count as one end of line.
    if (q < fin && *q == '\r' && q + 1 < fin && q[1] == '\n') ++q;
    p = q + 1;
  }
}

// Copies the lines, so they may outlive texte.
ListeLignes DecoupeLignes(std::string_view texte) {
  VuesLignes vues = DecoupeVues(texte);
  return {vues.begin(), vues.end()};
}

std::u32string DecodeTexte(std::string_view o) {
  switch (DetecteCodage(o)) {
    case Codage::Utf8Bom: return DepuisUtf8(o.substr(3));
    case Codage::Utf16Le: return DecodeUtf16(o.substr(2), false);
    case Codage::Utf16Be: return DecodeUtf16(o.substr(2), true);
    case Codage::Utf8: return DepuisUtf8(o);
    case Codage::Windows1252: break;
  }
  std::u32string r;
  r.reserve(o.size());
  for (char c : o) r.push_back(DepuisCp1252(static_cast<unsigned char>(c)));
  return r;
}

Codage DetecteCodage(std::string_view o) {
  auto commence = [&](std::string_view bom) { return o.substr(0, bom.size()) == bom; };
  // The marks are tested before validity because EFH BBH BFH is itself valid UTF-8. Plain ASCII
  // and an empty file come out as Utf8.
  if (commence("\xEF\xBB\xBF")) return Codage::Utf8Bom;
  if (commence("\xFF\xFE")) return Codage::Utf16Le;
  if (commence("\xFE\xFF")) return Codage::Utf16Be;
  return Utf8Valide(o) ? Codage::Utf8 : Codage::Windows1252;
}

namespace {

bool EstSubstitut(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void AjouteUnite16(std::string& r, char32_t u, bool grandBoutiste) {
  const char fort = static_cast<char>(u >> 8), faible = static_cast<char>(u & 0xFF);
  r.push_back(grandBoutiste ? fort : faible);
  r.push_back(grandBoutiste ? faible : fort);
}

// One character in the encoding; false when the encoding cannot hold it.
bool AjouteCaractere(std::string& r, char32_t c, Codage codage) {
  switch (codage) {
    case Codage::Utf8:
    case Codage::Utf8Bom:
      // Surrogates are refused in UTF-8 only: the UTF-16 cases write a lone one back just as
      // DecodeUtf16 kept it.
      if (EstSubstitut(c) || c > 0x10FFFF) return false;
      AjouteUtf8(r, std::u32string_view(&c, 1));
      return true;
    case Codage::Utf16Le:
    case Codage::Utf16Be: {
      const bool gb = codage == Codage::Utf16Be;
      if (c > 0x10FFFF) return false;
      if (c < 0x10000) {
        AjouteUnite16(r, c, gb);
      } else {
        // The reverse of the join in DecodeUtf16: 1F600H less 10000H is F600H, whose upper bits
        // 3DH give D83DH and lower ten bits 200H give DE00H.
        AjouteUnite16(r, 0xD800 + ((c - 0x10000) >> 10), gb);
        AjouteUnite16(r, 0xDC00 + ((c - 0x10000) & 0x3FF), gb);
      }
      return true;
    }
    case Codage::Windows1252: {
      // Control characters 80H to 9FH only where their byte reads back as them.
      const bool controle = c >= 0x80 && c < 0xA0 && Cp1252Haut[c - 0x80] != 0;
      const char octet = VersOctetCp1252(c);
      // U+0080 is refused because byte 80H would read back as U+20AC, while U+0081 passes. A '?'
      // that was not one in the text means there is no equivalent.
      if (controle || (octet == '?' && c != U'?')) return false;
      r.push_back(octet);
      return true;
    }
  }
  return false;
}

}  // namespace

// On failure refus is the index of the first character refused and octets holds only what came
// before it, so it must not be used as the whole text. On success refus is left untouched.
bool EncodeTexte(std::u32string_view texte, Codage codage, std::string& octets,
                 std::size_t& refus) {
  // Indexed by the value of Codage, so the entries must follow the order of that enum.
  static constexpr std::string_view Marques[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", ""};
  octets.assign(Marques[static_cast<int>(codage)]);
  octets.reserve(octets.size() + texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i)
    if (!AjouteCaractere(octets, texte[i], codage)) {
      refus = i;
      return false;
    }
  return true;
}

// The first end of line decides for the whole text; a text without one gets CrLf.
FinLigne DetecteFinLigne(std::u32string_view texte) {
  const std::size_t i = texte.find_first_of(U"\r\n");
  if (i == std::u32string_view::npos) return FinLigne::CrLf;
  if (texte[i] == U'\n') return FinLigne::Lf;
  return i + 1 < texte.size() && texte[i + 1] == U'\n' ? FinLigne::CrLf : FinLigne::Cr;
}

void LitSource(const std::string& chemin, ISystemeFichiers& fs, TexteSource& source) {
  // TelQuel says that Texte holds the exact bytes of the file, so when they still match, the text
  // and its views are kept without decoding or cutting again.
  if (source.TelQuel && fs.MemesOctets(chemin, source.Texte)) return;
  // Cleared until the end, so that a read cut short never leaves new text paired with old views
  // and marked reusable.
  source.TelQuel = false;
  fs.LitDans(chemin, source.Texte);
  const bool telQuel = DetecteCodage(source.Texte) == Codage::Utf8;
  if (!telQuel) source.Texte = VersUtf8(DecodeTexte(source.Texte));
  // Past the few characters kept inside the string object itself, so that a
  // move keeps the characters where the views point.
  source.Texte.reserve(16);
  DecoupeVues(source.Texte, source.Lignes);
  source.TelQuel = telQuel;
}

TexteSource LitSource(const std::string& chemin, ISystemeFichiers& fs) {
  TexteSource source;
  LitSource(chemin, fs, source);
  return source;
}

void LitSourceAsm(TContexteAsm& ctx, const std::string& chemin, TexteSource& source) {
  LitSource(chemin, ctx.Fichiers, source);
  // Paths are compared as strings: two spellings of one file make two entries.
  if (std::find(ctx.FichiersLus.begin(), ctx.FichiersLus.end(), chemin) == ctx.FichiersLus.end())
    ctx.FichiersLus.push_back(chemin);
}

ListeLignes LitFichierTexte(const std::string& chemin, ISystemeFichiers& fs) {
  TexteSource source = LitSource(chemin, fs);
  return {source.Lignes.begin(), source.Lignes.end()};
}

void EcritFichierTexte(const std::string& chemin, const std::vector<std::string>& lignes,
                       ISystemeFichiers& fs) {
  TexteFichier texte;
  for (const auto& l : lignes) texte.Ligne(l);
  EcritFichierTexte(chemin, texte, fs);
}

void EcritFichierTexte(const std::string& chemin, const TexteFichier& texte,
                       ISystemeFichiers& fs) {
  texte.TermineDans(*fs.CommenceEcriture(chemin), chemin);
}

namespace {
// Both separators count on every platform; 0 means that the path has no folder part.
std::size_t DebutDernierComposant(const std::string& chemin) {
  auto p = chemin.find_last_of("/\\");
  return p == std::string::npos ? 0 : p + 1;
}
}  // namespace

// Replaces the extension or adds one: "src/prog.asm" with ".hex" gives "src/prog.hex". A dot in a
// folder name is no extension, so "v1.2/prog" gives "v1.2/prog.hex".
std::string NomSortie(const std::string& destination, const std::string& fin) {
  std::size_t debut = DebutDernierComposant(destination);
  auto point = destination.rfind('.');
  if (point == std::string::npos || point < debut) return destination + fin;
  return destination.substr(0, point) + fin;
}

std::string NomSansRepertoire(const std::string& chemin) {
  return chemin.substr(DebutDernierComposant(chemin));
}

// Only the last extension goes: "a.b.asm" gives "a.b".
std::string NomDeBase(const std::string& chemin) {
  std::string nom = NomSansRepertoire(chemin);
  auto point = nom.rfind('.');
  return point == std::string::npos ? nom : nom.substr(0, point);
}

std::string CheminEntier(const std::string& chemin) {
  namespace fsys = std::filesystem;
  std::error_code err;
  const fsys::path absolu = fsys::absolute(chemin, err);
  if (err) return chemin;
  // weakly_canonical accepts a path whose last parts do not exist yet, as for an output still to
  // be written. On an error the path is only tidied as text, without following links.
  const fsys::path normal = fsys::weakly_canonical(absolu, err);
  return (err ? absolu.lexically_normal() : normal).generic_string();
}

std::string CheminDuSysteme(std::string chemin) {
#ifdef _WIN32
  std::replace(chemin.begin(), chemin.end(), '/', '\\');
#endif
  return chemin;
}

std::string DossierDe(const std::string& chemin) {
  const std::size_t debut = DebutDernierComposant(chemin);
  if (debut == 0) return {};
  // For a file at the root, as "/x", the separator is the folder and must stay.
  return debut == 1 ? chemin.substr(0, 1) : chemin.substr(0, debut - 1);
}

namespace {
// A drive letter is enough, even without a separator after it: "C:x" is not joined to a folder
// either.
bool CheminAbsolu(const std::string& chemin) {
  const bool lecteur = chemin.size() >= 2 && chemin[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(chemin[0]));
  return chemin.starts_with('/') || chemin.starts_with('\\') || lecteur;
}
}  // namespace

std::string CheminDepuis(const std::string& dossier, const std::string& chemin) {
  if (dossier.empty() || chemin.empty() || CheminAbsolu(chemin)) return chemin;
  const char der = dossier.back();
  return dossier + (der == '/' || der == '\\' ? "" : "/") + chemin;
}

// With folder "/p", the list "inc;/lib" becomes "/p/inc;/lib". Empty entries stay empty.
std::string CheminsDepuis(const std::string& dossier, const std::string& liste) {
  if (dossier.empty()) return liste;
  std::string resultat;
  std::size_t debut = 0;
  for (;;) {
    std::size_t fin = liste.find(';', debut);
    // On the last entry fin is npos, and substr stops at the end of the list.
    resultat += CheminDepuis(dossier, liste.substr(debut, fin - debut));
    if (fin == std::string::npos) return resultat;
    resultat += ';';
    debut = fin + 1;
  }
}

std::string CheminDestination(const TContexteAsm& ctx) {
  return CheminDepuis(ctx.Proprietaire.DossierProjet(), ctx.Proprietaire.Destination());
}

// Tries dossier first, then the list from left to right, and returns the first path that exists,
// or an empty string. Relative entries of the list also start from dossier.
std::string ChercheFichier(const std::string& nom, const std::string& liste,
                           ISystemeFichiers& fs, const std::string& dossier) {
  if (nom.empty()) return {};
  if (const std::string ici = CheminDepuis(dossier, nom); FichierExiste(fs, ici)) return ici;
  const std::string chemins = CheminsDepuis(dossier, liste);
  std::size_t debut = 0;
  while (debut <= chemins.size()) {
    std::size_t fin = chemins.find(';', debut);
    if (fin == std::string::npos) fin = chemins.size();
    std::string rep = chemins.substr(debut, fin - debut);
    if (!rep.empty()) {
      char der = rep.back();
      // No separator follows ':', so a bare drive "C:" keeps meaning the current folder of that
      // drive.
      std::string candidat = rep + (der == '/' || der == '\\' || der == ':' ? "" : "/") + nom;
      if (FichierExiste(fs, candidat)) return candidat;
    }
    debut = fin + 1;
  }
  return {};
}

}  // namespace korv
