#include "sorties/listing.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "socle/fichiers.h"

namespace korv {

const char* const LigneEtoiles = "************************************************************";

namespace {

// The rank of each byte in the module-section order: "." then "_" then the
// digits then the letters, case ignored, then every other byte in its order.
constexpr std::array<unsigned char, 256> Rangs = [] {
  std::array<unsigned char, 256> r{};
  unsigned char autre = 39;
  for (int c = 0; c < 256; ++c) {
    int maj = c >= 'a' && c <= 'z' ? c - 32 : c;
    if (c == '.') r[c] = 1;
    else if (c == '_') r[c] = 2;
    else if (c >= '0' && c <= '9') r[c] = static_cast<unsigned char>(3 + c - '0');
    else if (maj >= 'A' && maj <= 'Z') r[c] = static_cast<unsigned char>(13 + maj - 'A');
    else r[c] = autre++;
  }
  return r;
}();

// The ranks of the first eight bytes of a name, big-endian, zeros after its
// end: ordered as the names are in the module-section order.
std::uint64_t DebutCleModule(std::string_view nom) {
  std::uint64_t d = 0;
  for (std::size_t i = 0; i < 8; ++i)
    d = d << 8 | (i < nom.size() ? Rangs[static_cast<unsigned char>(nom[i])] : 0u);
  return d;
}

void Entete(TContexteAsm& ctx, std::string_view titre) {
  TexteFichier& l = ctx.Listing;
  l.Ligne("");
  l.Ligne(LigneEtoiles);
  l << DateHeureTexte(ctx.Horloge.Maintenant()) << titre;
  l.FinLigne();
  l.Ligne(LigneEtoiles);
  l.Ligne("");
}

// Lays out symbols by columns, nom(k) and rec(k) giving the k-th: count per
// line from the formula, one per line when the formula gives none.
template <class Nom, class Rec>
void ColonnesSymboles(TContexteAsm& ctx, std::size_t nombre, int marge, std::string_view apres,
                      Nom nom, Rec rec) {
  std::vector<std::size_t> longueurs(nombre);
  for (std::size_t k = 0; k < nombre; ++k) longueurs[k] = NombreCaracteres(nom(k));
  const std::size_t l = longueurs.empty() ? 0 : *std::max_element(longueurs.begin(), longueurs.end());
  std::size_t n = std::max<std::size_t>(1, 60 / (l + static_cast<std::size_t>(marge)));
  TexteFichier& t = ctx.Listing;
  for (std::size_t k = 0; k < nombre; ++k) {
    const TUneEtiquette& r = rec(k);
    t.Hexa(static_cast<std::uint32_t>(r.Valeur), 4) << "H ";
    t << MarqueEtiq(r.Genre, r.Publique, r.Utilisee) << ' ' << nom(k);
    t.Repete(l + 4 - std::min(l + 4, longueurs[k]), ' ') << apres;
    if ((k + 1) % n == 0) t.FinLigne();
  }
  if (nombre % n != 0) t.FinLigne();
}

}  // namespace

std::string DateHeureTexte(const DateHeure& d) {
  char tampon[64];
  std::snprintf(tampon, sizeof tampon, "%02d/%02d/%04d %02d:%02d:%02d", d.Jour, d.Mois, d.Annee,
                d.Heure, d.Minute, d.Seconde);
  return tampon;
}

std::string MarqueEtiq(std::uint8_t genre, std::uint8_t publique, std::uint8_t utilisee) {
  static const char* const Lettres[] = {"L", "M", "S", "C"};
  bool special = genre >= GenreLocale && genre <= GenreChamp;
  if (publique && utilisee) return special ? std::string("P") + Lettres[genre - 4] : " P";
  if (!special || (!publique && !utilisee)) return "  ";
  std::string lettre = Lettres[genre - 4];
  if (!publique) lettre[0] = static_cast<char>(lettre[0] + 32);
  return " " + lettre;
}

std::string_view VueNomCourt(std::string_view nom) {
  for (auto p = nom.find(':'); p != std::string_view::npos; p = nom.find(':'))
    nom = nom.substr(p + 1, 255);
  return nom;
}

std::string_view CleEtiq(const std::string& nom) {
  auto p = nom.find(':');
  return std::string_view(nom).substr(p == std::string::npos ? 0 : p + 1, 255);
}

bool CompareEtiq(const std::string& nom1, const std::string& nom2) {
  return CleEtiq(nom1) < CleEtiq(nom2);
}

bool CompareNomsModule(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ra = Rangs[static_cast<unsigned char>(a[i])];
    const unsigned char rb = Rangs[static_cast<unsigned char>(b[i])];
    if (ra != rb) return ra < rb;
  }
  return a.size() < b.size();
}

void EnteteModule(TContexteAsm& ctx, const std::string& nomFichier) {
  TexteFichier& l = ctx.Listing;
  l.Ligne(LigneEtoiles);
  l << DateHeureTexte(ctx.Horloge.Maintenant()) << " - Assemblage du module " << nomFichier;
  l.FinLigne();
  l.Ligne(LigneEtoiles);
  l.Ligne("");
}

void SymbolesModule(TContexteAsm& ctx, const std::string& nomFichier) {
  if (!ctx.GenListing || !ctx.EtiqModule) return;
  Entete(ctx, " - Symboles du module " + nomFichier);
  const ListeSymbolesModule& liste = *ctx.EtiqModule;
  std::vector<std::string_view> noms(static_cast<std::size_t>(liste.Nombre()));
  for (std::size_t i = 0; i < noms.size(); ++i) noms[i] = VueNomCourt(liste.Nom(static_cast<int>(i)));
  const auto ordre = Ordre(
      noms.size(), [&](std::size_t i) { return DebutCleModule(noms[i]); },
      [&](std::uint32_t a, std::uint32_t b) { return CompareNomsModule(noms[a], noms[b]); });
  ColonnesSymboles(
      ctx, ordre.size(), 12, "  ", [&](std::size_t k) { return noms[ordre[k]]; },
      [&](std::size_t k) -> const TUneEtiquette& { return liste.Rec(static_cast<int>(ordre[k])); });
  ctx.Listing.Ligne("");
}

void SymbolesProjet(TContexteAsm& ctx) {
  Entete(ctx, " - Symboles du projet");
  const auto& entrees = ctx.Etiq.Entrees();
  ColonnesSymboles(
      ctx, entrees.size(), 16, "    ", [&](std::size_t k) { return VueNomCourt(entrees[k].Nom); },
      [&](std::size_t k) -> const TUneEtiquette& { return entrees[k].Rec; });
}

void InfosProjet(TContexteAsm& ctx) {
  Entete(ctx, " - Informations générales du projet");
  ctx.Listing.Ligne("Lignes assemblées : " + std::to_string(ctx.CptLig));
  ctx.Listing.Ligne("Octets générés : " + std::to_string(ctx.IndCode));
  ctx.Listing.Ligne("Erreurs : " + std::to_string(ctx.CptErr));
}

}  // namespace korv
