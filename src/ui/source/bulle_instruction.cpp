/*
 * Composes the tooltip as plain text. A word is looked up first as an instruction, then as a
 * directive, and gives an empty string when it is neither. For an instruction, the bytes from
 * OctetsInstruction feed two lines: Octets prints them and Etats takes the first as the opcode;
 * when there are none, the general figures of the record stand in.
 */
#include "ui/source/bulle_instruction.h"

#include <QStringList>

#include "simulation/etats.h"
#include "socle/hexa.h"
#include "socle/symboles.h"

namespace korv::ui {

namespace {

QString Octets(const std::vector<std::uint8_t>& octets) {
  QStringList textes;
  for (std::uint8_t o : octets)
    textes << QString::fromStdString(Hexa(o, 2)) + QLatin1Char('H');
  return textes.join(QLatin1Char(' '));
}

QString Etats(const TFicheInstruction& f, const std::vector<std::uint8_t>& octets) {
  // The opcode written tells its own count, M or not.
  int etats = octets.empty() ? f.Etats : EtatsT[octets[0]];
  // The table holds the extra states when the condition is true, the record their total: 9 with an
  // extra 9 gives 18, shown as 9/18. Zero means there is no second count.
  int pris = octets.empty() ? f.EtatsSiPris
                            : (EtatsSiPris[octets[0]] ? etats + EtatsSiPris[octets[0]] : 0);
  if (pris) return QStringLiteral("%1/%2 (condition fausse/vraie)").arg(etats).arg(pris);
  QString texte = QString::number(etats);
  // Once bytes are known the opcode has settled the count, so the one for M is shown only without
  // them.
  if (octets.empty() && f.EtatsAvecM)
    texte += QStringLiteral(" (%1 avec M)").arg(f.EtatsAvecM);
  return texte;
}

}  // namespace

QString TexteInfoBulleMot(const std::string& mot, const std::string& operandes,
                          const TValeurNom& valeur) {
  const auto fiche = FicheInstruction(mot);
  if (!fiche) {
    const std::string_view directive = DescriptionDirective(mot);
    if (directive.empty()) return {};
    return QString::fromStdString(Majuscules(mot)) + QStringLiteral(" : directive\n") +
           QString::fromUtf8(directive.data(), static_cast<qsizetype>(directive.size()));
  }
  const TFicheInstruction& f = *fiche;
  const std::vector<std::uint8_t> octets = OctetsInstruction(mot, operandes, valeur);
  QString texte = QString::fromStdString(f.Syntaxe) + QStringLiteral(" : ") +
                  QString::fromStdString(f.Codage);
  if (!octets.empty())
    texte += QStringLiteral("\nIci : ") + Octets(octets);
  texte += QStringLiteral("\nLongueur : %1 octet%2").arg(f.Longueur).arg(f.Longueur > 1 ? "s" : "");
  texte += QStringLiteral("\nÉtats T : ") + Etats(f, octets);
  // Flags F and precision P give four forms: aucun, aucun ; P, F alone, or F (P).
  texte += QStringLiteral("\nDrapeaux : ");
  if (f.Drapeaux.empty())
    texte += f.Precision.empty() ? QStringLiteral("aucun")
                                 : QStringLiteral("aucun ; ") + QString::fromStdString(f.Precision);
  else if (f.Precision.empty())
    texte += QString::fromStdString(f.Drapeaux);
  else
    texte += QString::fromStdString(f.Drapeaux) + QStringLiteral(" (") +
             QString::fromStdString(f.Precision) + QLatin1Char(')');
  texte += QLatin1Char('\n') + QString::fromStdString(f.Effet);
  return texte;
}

}  // namespace korv::ui
