/*
 * Translates file URIs to normalized paths and back, and client columns to byte offsets and back.
 * Paths read from a URI go through CheminNormal last, so spellings that differ only by dots or
 * doubled slashes become equal strings. The column functions step through one line by its UTF-8
 * lead bytes.
 */
#include "protocole/lsp/uri.h"

#include <algorithm>
#include <cctype>

#include "socle/hexa.h"
#include <filesystem>

namespace korv::lsp {

namespace {

// Bytes of a UTF-8 sequence from its lead byte; 1 for a byte that starts
// none.
std::size_t LongueurSequence(unsigned char c) {
  return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

}  // namespace

// Works on the text alone: the file need not exist and links are not followed. "/a/./b/../c"
// becomes "/a/c".
std::string CheminNormal(const std::string& chemin) {
  if (chemin.empty()) return chemin;
  // Through UTF-8 both ways, and "/" between the parts as the engine spells
  // them (on Windows too, where the narrow strings are in the code page).
  const std::u8string normal =
      std::filesystem::path(std::u8string(chemin.begin(), chemin.end())).lexically_normal().generic_u8string();
  return {normal.begin(), normal.end()};
}

std::string CheminDeUri(std::string_view uri) {
  constexpr std::string_view schema = "file://";
  if (uri.size() < schema.size()) return {};
  for (std::size_t i = 0; i < schema.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(uri[i])) != schema[i]) return {};
  uri.remove_prefix(schema.size());
  // "file://localhost/x" names the same file as "file:///x".
  if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
  // Any other host fails here, as its name stands where the first slash must be.
  if (uri.empty() || uri[0] != '/') return {};
  std::string chemin;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    char c = uri[i];
    // Only a raw mark ends the path; an encoded "%3F" is decoded below and stays part of the name.
    if (c == '?' || c == '#') break;
    if (c == '%') {
      // Both digits must exist: "%41" gives 4 * 16 + 1, the letter A, while "%4" at the end
      // refuses the URI.
      const int h = i + 2 < uri.size() ? ValeurChiffreHexa(uri[i + 1]) : -1;
      const int l = h >= 0 ? ValeurChiffreHexa(uri[i + 2]) : -1;
      if (l < 0) return {};
      c = static_cast<char>(h * 16 + l);
      i += 2;
    }
    // A zero byte would cut the name short in system calls that take C strings.
    if (c == '\0') return {};
    chemin += c;
  }
#ifdef _WIN32
  // "file:///C:/x": the drive's letter leads the path.
  if (chemin.size() >= 3 && std::isalpha(static_cast<unsigned char>(chemin[1])) && chemin[2] == ':')
    chemin.erase(0, 1);
#endif
  return CheminNormal(chemin);
}

std::string UriDeChemin(std::string_view chemin) {
  static constexpr char chiffres[] = "0123456789ABCDEF";
  std::string uri = "file://";
#ifdef _WIN32
  // "C:\\x" is "file:///C:/x".
  const bool lecteur = chemin.size() >= 2 && std::isalpha(static_cast<unsigned char>(chemin[0])) && chemin[1] == ':';
  // The drive is written apart so that its colon is not percent-encoded by the loop.
  if (lecteur) {
    uri += '/';
    uri += chemin.substr(0, 2);
    chemin.remove_prefix(2);
  }
#endif
  for (char x : chemin) {
#ifdef _WIN32
    if (x == '\\') x = '/';
#endif
    // A plain char may be negative, which isalnum and the table index do not accept. Encoding goes
    // byte by byte, so a two-byte character gives two escapes.
    const auto c = static_cast<unsigned char>(x);
    if (std::isalnum(c) || std::string_view("/-._~").find(x) != std::string_view::npos) {
      uri += x;
    } else {
      uri += '%';
      uri += chiffres[c >> 4];
      uri += chiffres[c & 15];
    }
  }
  return uri;
}

std::int32_t ColonneClient(std::string_view ligne, std::size_t octet, TCodagePositions codage) {
  octet = std::min(octet, ligne.size());
  if (codage == TCodagePositions::Utf8) return static_cast<std::int32_t>(octet);
  std::int32_t colonne = 0;
  for (std::size_t i = 0; i < octet;) {
    const std::size_t n = LongueurSequence(static_cast<unsigned char>(ligne[i]));
    // A four-byte sequence is a surrogate pair in UTF-16, hence two columns: after a two-byte and
    // a four-byte character, offset 6 is column 3.
    colonne += n == 4 ? 2 : 1;
    i += n;
  }
  return colonne;
}

std::size_t OctetDeColonne(std::string_view ligne, std::int64_t colonne, TCodagePositions codage) {
  if (colonne <= 0) return 0;
  if (codage == TCodagePositions::Utf8) {
    std::size_t i = std::min(static_cast<std::size_t>(colonne), ligne.size());
    while (i < ligne.size() && (static_cast<unsigned char>(ligne[i]) & 0xC0) == 0x80) ++i;
    return i;
  }
  std::size_t i = 0;
  for (std::int64_t c = 0; c < colonne && i < ligne.size();) {
    const std::size_t n = LongueurSequence(static_cast<unsigned char>(ligne[i]));
    c += n == 4 ? 2 : 1;
    // The bound matters when the line ends in the middle of a sequence, where the lead byte
    // promises more bytes than remain.
    i = std::min(i + n, ligne.size());
  }
  return i;
}

}  // namespace korv::lsp
