// The debug configurations of type korvasm: the ones offered when launch.json
// is created, and the completion of a configuration F5 starts without one.
"use strict";
const path = require("node:path");

function ConfigurationPour(projet, dossierTravail) {
  const relatif = dossierTravail ? path.relative(dossierTravail, projet) : "";
  const programme = relatif && !relatif.startsWith("..") && !path.isAbsolute(relatif)
    ? "${workspaceFolder}/" + relatif.split(path.sep).join("/")
    : projet;
  return {
    type: "korvasm",
    request: "launch",
    name: `Déboguer ${path.basename(projet)}`,
    program: programme,
    stopOnEntry: true,
  };
}

// Completes the configuration VS Code hands over before a launch. `projets`
// are the candidates for the file being edited (see ProjetsPour), `reglage`
// the project of the korvasm.projet setting. Returns { configuration },
// { choix: [paths] } when the user must pick one, or { erreur }.
function CompleteConfiguration(configuration, { projets, reglage }) {
  const c = { ...configuration };
  if (c.type && c.type !== "korvasm") return { configuration: c };
  if (!c.type && !c.request && !c.name) {
    c.type = "korvasm";
    c.request = "launch";
    c.name = "Déboguer le projet";
    c.stopOnEntry = true;
  }
  if (c.request && c.request !== "launch") {
    return { erreur: `Le débogueur korvasm ne connaît que « launch », pas « ${c.request} ».` };
  }
  if (c.program === undefined || c.program === "") {
    if (reglage) c.program = reglage;
    else if (projets.length === 1) c.program = projets[0];
    else if (projets.length > 1) return { choix: projets, configuration: c };
    else return { erreur: "Aucun projet .prj dans l'espace de travail : indiquez le programme à déboguer dans launch.json (program)." };
  }
  if (typeof c.program !== "string") return { erreur: "L'attribut program doit être le chemin d'un fichier." };
  return { configuration: c };
}

module.exports = { ConfigurationPour, CompleteConfiguration };
