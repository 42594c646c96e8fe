// The assembly task of a project: korvasm -g in the project's folder, whose
// relative paths start from there, its errors in the form the problem
// matcher $korvasm of package.json reads.
"use strict";
const path = require("node:path");

function TacheAssemblage(projet, programme) {
  return {
    nom: `assembler ${path.basename(projet)}`,
    commande: programme,
    arguments: ["-g", path.basename(projet)],
    dossier: path.dirname(projet),
  };
}

module.exports = { TacheAssemblage };
