#include "sorties/listing.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "socle/fichiers.h"
#include "socle/hexa.h"
#include "socle/texte_fichier.h"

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
  return DebutCle(nom, [](unsigned char c) { return Rangs[c]; });
}

// The position of the first colon in nom, or npos. Names are short: a plain
// loop beats a call to the library's search.
std::size_t DeuxPoints(std::string_view nom) {
  for (std::size_t i = 0; i < nom.size(); ++i)
    if (nom[i] == ':') return i;
  return std::string_view::npos;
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

// A symbol's two-character mark: "P" for a public symbol that is used, the
// kind's letter for a local, macro, structure or field, in lower case when
// not public.
std::string_view Marque(const TUneEtiquette& r) {
  static constexpr std::string_view Marques[2][4] = {{" l", " m", " s", " c"},
                                                     {" L", " M", " S", " C"}};
  static constexpr std::string_view Publiques[] = {"PL", "PM", "PS", "PC"};
  const bool special = r.Genre >= GenreLocale && r.Genre <= GenreChamp;
  if (r.Publique && r.Utilisee) return special ? Publiques[r.Genre - GenreLocale] : " P";
  if (!special || (!r.Publique && !r.Utilisee)) return "  ";
  return Marques[r.Publique ? 1 : 0][r.Genre - GenreLocale];
}

// One symbol of a section: value, mark and name padded to the column's
// width, then what separates it from the next.
void Symbole(TexteFichier& t, const TUneEtiquette& r, std::string_view nom, std::size_t largeur,
             std::string_view apres) {
  char* p = t.Ecriture(8 + 5 + nom.size() + largeur + apres.size());
  p = EcritHexa(p, static_cast<std::uint32_t>(r.Valeur), 4);
  const std::string_view marque = Marque(r);
  *p++ = 'H', *p++ = ' ', *p++ = marque[0], *p++ = marque[1], *p++ = ' ';
  if (!EstAscii(nom)) {
    t.Avance(p);
    t << nom;
    t.Repete(largeur - std::min(largeur, NombreCaracteres(nom)), ' ') << apres;
    return;
  }
  p = std::copy(nom.begin(), nom.end(), p);
  p = std::fill_n(p, largeur - std::min(largeur, nom.size()), ' ');
  t.Avance(std::copy(apres.begin(), apres.end(), p));
}

// Lays out symbols by columns, nom(k) and rec(k) giving the k-th, l the
// length of the longest name: count per line from the formula, one per line
// when the formula gives none.
template <class Nom, class Rec>
void ColonnesSymboles(TContexteAsm& ctx, std::size_t nombre, std::size_t l, std::size_t marge,
                      std::string_view apres, Nom nom, Rec rec) {
  const std::size_t parLigne = std::max<std::size_t>(1, 60 / (l + marge));
  TexteFichier& t = ctx.Listing;
  for (std::size_t k = 0; k < nombre; ++k) {
    Symbole(t, rec(k), nom(k), l + 4, apres);
    if ((k + 1) % parLigne == 0) t.FinLigne();
  }
  if (nombre % parLigne != 0) t.FinLigne();
}

}  // namespace

std::string DateHeureTexte(const DateHeure& d) {
  char tampon[64];
  std::snprintf(tampon, sizeof tampon, "%02d/%02d/%04d %02d:%02d:%02d", d.Jour, d.Mois, d.Annee,
                d.Heure, d.Minute, d.Seconde);
  return tampon;
}

std::string MarqueEtiq(std::uint8_t genre, std::uint8_t publique, std::uint8_t utilisee) {
  TUneEtiquette r;
  r.Genre = genre, r.Publique = publique, r.Utilisee = utilisee;
  return std::string(Marque(r));
}

std::string_view VueNomCourt(std::string_view nom) {
  for (auto p = DeuxPoints(nom); p != std::string_view::npos; p = DeuxPoints(nom))
    nom = nom.substr(p + 1, 255);
  return nom;
}

std::string_view CleEtiq(const std::string& nom) {
  auto p = DeuxPoints(nom);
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
  std::size_t l = 0;
  for (std::size_t i = 0; i < noms.size(); ++i) {
    noms[i] = VueNomCourt(liste.Nom(static_cast<int>(i)));
    l = std::max(l, NombreCaracteres(noms[i]));
  }
  const auto ordre = Ordre(
      noms.size(), [&](std::size_t i) { return DebutCleModule(noms[i]); },
      [&](std::uint32_t a, std::uint32_t b) { return CompareNomsModule(noms[a], noms[b]); });
  ColonnesSymboles(
      ctx, ordre.size(), l, 12, "  ", [&](std::size_t k) { return noms[ordre[k]]; },
      [&](std::size_t k) -> const TUneEtiquette& { return liste.Rec(static_cast<int>(ordre[k])); });
  ctx.Listing.Ligne("");
}

void SymbolesProjet(TContexteAsm& ctx) {
  Entete(ctx, " - Symboles du projet");
  const auto& entrees = ctx.Etiq.Entrees();
  std::size_t l = 0;
  for (const auto& x : entrees) l = std::max(l, NombreCaracteres(VueNomCourt(x.Nom)));
  ColonnesSymboles(
      ctx, entrees.size(), l, 16, "    ", [&](std::size_t k) { return VueNomCourt(entrees[k].Nom); },
      [&](std::size_t k) -> const TUneEtiquette& { return entrees[k].Rec; });
}

void InfosProjet(TContexteAsm& ctx) {
  Entete(ctx, " - Informations générales du projet");
  ctx.Listing.Ligne("Lignes assemblées : " + std::to_string(ctx.CptLig));
  ctx.Listing.Ligne("Octets générés : " + std::to_string(ctx.IndCode));
  ctx.Listing.Ligne("Erreurs : " + std::to_string(ctx.CptErr));
}

}  // namespace korv
