// The Intel HEX loader.
#include <array>

#include "execution/programme.h"
#include "socle/hexa.h"

namespace korv {

namespace {

// Gives a negative value for a character that is no hex digit; LitEnregistrement relies on that to
// refuse it.
int Chiffre(char c) { return ValeurChiffreHexa(c); }

// The memory a HEX file fills, byte by byte, and what it says of the entry.
struct TImageHex {
  std::array<std::uint8_t, TailleMemoire> Octets{};
  // Tells a loaded 00 from a cell that no record covers; FormeBlocs cuts its runs on it.
  std::array<bool, TailleMemoire> Present{};
  std::uint32_t Base = 0;  // from records 02 and 04
  // Set by the end record: it stops LitHex's loop, so the text after that record is not read.
  bool Fin = false;
  bool AvecEntree = false;
  std::uint32_t Entree = 0;
};

// One record, the line's text after its colon; false with the reason.
bool LitEnregistrement(std::string_view texte, TImageHex& image, std::string& raison) {
  // The digits are checked before any conversion, since a negative digit would spoil the bytes
  // built below.
  for (char c : texte)
    if (Chiffre(c) < 0) {
      const auto u = static_cast<unsigned char>(c);
      raison = c == ' '                 ? "espace inattendu dans l'enregistrement"
               : c == '\t'              ? "espace inattendu (tabulation) dans l'enregistrement"
               : u > 0x20 && u < 0x7F ? "caractère inattendu « " + std::string(1, c) + " »"
                                      : "caractère inattendu (code " + Hexa(u, 2) + "H)";
      return false;
    }
  if (texte.size() % 2 != 0) {
    raison = "nombre impair de chiffres";
    return false;
  }
  std::vector<std::uint8_t> o(texte.size() / 2);
  // The high digit comes first: "3A" gives 3 << 4 | 10, or 3AH.
  for (std::size_t i = 0; i < o.size(); ++i)
    o[i] = static_cast<std::uint8_t>(Chiffre(texte[2 * i]) << 4 | Chiffre(texte[2 * i + 1]));
  // Five bytes go round the data: the count, two of address, the type and the checksum. The size
  // is tested first, so o[0] is not read when the colon stands alone.
  if (o.size() < 5 || o.size() < 5u + o[0]) {
    raison = "ligne trop courte";
    return false;
  }
  if (o.size() > 5u + o[0]) {
    raison = "ligne trop longue";
    return false;
  }
  unsigned somme = 0;
  for (auto x : o) somme += x;
  if (somme % 256 != 0) {
    // The checksum makes the sum of all the bytes a multiple of 256. For 01 00 00 00 3E the others
    // add up to 3FH, so C1H is expected; the outer modulo turns 256 into 0 when they already add
    // up to a multiple.
    unsigned attendue = (256 - (somme - o.back()) % 256) % 256;
    raison = "somme de contrôle incorrecte (" + Hexa(o.back(), 2) + "H lu, " + Hexa(attendue, 2) +
             "H attendu)";
    return false;
  }
  const unsigned n = o[0];
  const unsigned adresse = o[1] << 8 | o[2];
  const std::uint8_t* donnees = o.data() + 4;
  switch (o[3]) {
    case 0x00: {
      const std::uint32_t debut = image.Base + adresse;
      if (debut + n > TailleMemoire) {
        raison = "données au-delà de FFFFH (de " + Hexa(debut, 4) + "H, " + std::to_string(n) + " octets)";
        return false;
      }
      for (unsigned i = 0; i < n; ++i) {
        // A later record over the same address replaces the byte without a message.
        image.Octets[debut + i] = donnees[i];
        image.Present[debut + i] = true;
      }
      return true;
    }
    case 0x01:
      image.Fin = true;
      return true;
    case 0x02:
    case 0x04:
      // A wrong count leaves the switch for the length message at the end of the function.
      if (n != 2) break;
      // The value 0001H gives a base of 10H in a type 02 record and 10000H in a type 04 one. It
      // replaces the former base and holds for the data records that follow.
      image.Base = (donnees[0] << 8 | donnees[1]) * (o[3] == 0x02 ? 16u : 65536u);
      return true;
    case 0x03:
    case 0x05:
      if (n != 4) break;
      image.AvecEntree = true;
      // Type 03 gives a segment and an offset: 0010H and 0005H make 105H. Type 05 gives one 32-bit
      // address, high byte first.
      image.Entree = o[3] == 0x03 ? (donnees[0] << 8 | donnees[1]) * 16u + (donnees[2] << 8 | donnees[3])
                                  : static_cast<std::uint32_t>(donnees[0]) << 24 | donnees[1] << 16 |
                                        donnees[2] << 8 | donnees[3];
      // LitHex later narrows the entry to 16 bits, so a larger one has to be refused here.
      if (image.Entree < TailleMemoire) return true;
      raison = "adresse de départ au-delà de FFFFH";
      return false;
    default:
      raison = "type d'enregistrement inconnu " + Hexa(o[3], 2) + "H";
      return false;
  }
  raison = "longueur incorrecte pour un enregistrement de type " + Hexa(o[3], 2) + "H";
  return false;
}

// The runs of bytes present, in address order.
void FormeBlocs(const TImageHex& image, TProgramme& programme) {
  // The body advances a, past one absent byte or a whole run. Being 32 bits wide, a can reach
  // 65536 and end the loop, where a 16-bit counter would wrap to 0.
  for (std::uint32_t a = 0; a < TailleMemoire;) {
    if (!image.Present[a]) {
      ++a;
      continue;
    }
    TBloc bloc;
    bloc.Adresse = static_cast<std::uint16_t>(a);
    for (; a < TailleMemoire && image.Present[a]; ++a) bloc.Octets.push_back(image.Octets[a]);
    programme.Blocs.push_back(std::move(bloc));
  }
}

}  // namespace

// Gathers the records in an image, then makes the blocks from it. A refusal while reading leaves
// programme as it was; a file without data leaves it reset.
IssueChargement LitHex(std::string_view texte, const std::string& nom, TProgramme& programme,
                       std::string& message) {
  // The image goes on the heap because its two arrays take about 128 KiB.
  auto image = std::make_unique<TImageHex>();
  bool colonVue = false;
  std::size_t numero = 0;
  // A byte-order mark, as some editors write one in front of UTF-8.
  if (texte.starts_with("\xEF\xBB\xBF")) texte.remove_prefix(3);
  // Lines end with LF, CR LF or CR alone.
  for (std::size_t debut = 0; debut < texte.size() && !image->Fin;) {
    std::size_t fin = texte.find_first_of("\r\n", debut);
    if (fin == std::string_view::npos) fin = texte.size();
    std::string_view ligne = texte.substr(debut, fin - debut);
    // CR LF counts as one line end, which keeps the line numbers right. On a last line without
    // one, substr at the very end gives an empty view and debut passes the size, ending the loop.
    debut = fin + (texte.substr(fin, 2) == "\r\n" ? 2 : 1);
    ++numero;
    while (!ligne.empty() && (ligne.back() == ' ' || ligne.back() == '\t')) ligne.remove_suffix(1);
    if (ligne.empty()) continue;
    std::string raison;
    if (ligne[0] != ':') {
      raison = colonVue ? "la ligne ne commence pas par « : »"
                        : "ce n'est pas un fichier Intel HEX (la ligne ne commence pas par « : »)";
    } else {
      colonVue = true;
      // The result can be ignored: each failure fills raison and a success leaves it empty, which
      // is what the test below looks at.
      LitEnregistrement(ligne.substr(1), *image, raison);
    }
    if (!raison.empty()) {
      message = "Fichier " + nom + ", ligne " + std::to_string(numero) + " : " + raison;
      return IssueChargement::Refuse;
    }
  }
  // Reached when the text holds nothing but blank lines, as any other line without a colon was
  // refused in the loop.
  if (!colonVue) {
    message = "Le fichier " + nom + " n'est pas un fichier Intel HEX : aucune ligne ne commence par « : »";
    return IssueChargement::Refuse;
  }
  if (!image->Fin) {
    message = "Fichier " + nom + " : enregistrement de fin (type 01) absent";
    return IssueChargement::Refuse;
  }
  programme = TProgramme{};
  FormeBlocs(*image, programme);
  if (programme.Blocs.empty()) {
    message = "Le fichier " + nom + " ne contient aucun octet à charger";
    return IssueChargement::Refuse;
  }
  programme.Chargement = programme.Blocs.front().Adresse;
  // Without a start record the program starts at its lowest loaded address.
  programme.Entree = image->AvecEntree ? static_cast<std::uint16_t>(image->Entree) : programme.Chargement;
  return IssueChargement::Charge;
}

}  // namespace korv
