// Between the protocol's places and the engine's: file URIs and paths,
// columns in UTF-16 code units (the protocol's default) or UTF-8 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korv::lsp {

// The lexically normal form of a path (no "." or "..", single slashes): how
// the server names a file, as the client does.
std::string CheminNormal(const std::string& chemin);

// The lexically normal absolute path of a "file://" URI, empty for another
// scheme or a malformed one.
std::string CheminDeUri(std::string_view uri);
// "file://" and the path, percent-encoded.
std::string UriDeChemin(std::string_view chemin);

// How the client counts a line's characters.
enum class TCodagePositions { Utf16, Utf8 };

// The client's column of a byte offset in a UTF-8 line, and back (a column
// past the end, or inside a character, gives the next character's offset,
// at most the line's size).
std::int32_t ColonneClient(std::string_view ligne, std::size_t octet, TCodagePositions codage);
std::size_t OctetDeColonne(std::string_view ligne, std::int64_t colonne, TCodagePositions codage);

}  // namespace korv::lsp
