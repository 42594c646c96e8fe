// The program's console in the client's terminal: a client over the raw
// protocol (DebugClient does not answer reverse requests) that says it runs
// commands in a terminal, runs the one the adapter asks for with pipes as
// the terminal, types keys there and reads the program's echo.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const ADAPTATEUR = process.env.KORVASM_DAP;
if (!ADAPTATEUR) throw new Error('KORVASM_DAP doit donner le chemin de korvasm-dap');
const RACINE = process.env.KORVASM_RACINE || path.resolve(__dirname, '..', '..');

// A DAP client over the adapter's standard streams.
class Client {
  constructor() {
    this.adaptateur = spawn(ADAPTATEUR, ['--stdio'], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.seq = 1;
    this.tampon = Buffer.alloc(0);
    this.recus = [];
    this.attentes = [];
    this.adaptateur.stdout.on('data', (d) => this.lit(d));
    this.fin = new Promise((r) => this.adaptateur.on('exit', r));
  }
  lit(d) {
    this.tampon = Buffer.concat([this.tampon, d]);
    for (;;) {
      const fin = this.tampon.indexOf('\r\n\r\n');
      if (fin < 0) return;
      const longueur = Number(/Content-Length: *(\d+)/i.exec(this.tampon.subarray(0, fin).toString())[1]);
      if (this.tampon.length < fin + 4 + longueur) return;
      const m = JSON.parse(this.tampon.subarray(fin + 4, fin + 4 + longueur).toString('utf8'));
      this.tampon = this.tampon.subarray(fin + 4 + longueur);
      this.recus.push(m);
      this.attentes = this.attentes.filter((a) => !a(m));
    }
  }
  envoie(m) {
    const texte = JSON.stringify(m);
    this.adaptateur.stdin.write(`Content-Length: ${Buffer.byteLength(texte)}\r\n\r\n${texte}`);
  }
  attend(accepte, delai = 10000) {
    const deja = this.recus.find(accepte);
    if (deja) {
      this.recus.splice(this.recus.indexOf(deja), 1);
      return Promise.resolve(deja);
    }
    return new Promise((resoudre, rejeter) => {
      const minuterie = setTimeout(() => rejeter(new Error('rien reçu à temps')), delai);
      this.attentes.push((m) => {
        if (!accepte(m)) return false;
        clearTimeout(minuterie);
        this.recus.splice(this.recus.indexOf(m), 1);
        resoudre(m);
        return true;
      });
    });
  }
  async requete(command, args = {}) {
    const seq = this.seq++;
    this.envoie({ seq, type: 'request', command, arguments: args });
    const r = await this.attend((m) => m.type === 'response' && m.request_seq === seq);
    assert.ok(r.success, `${command} : ${r.message}`);
    return r;
  }
  evenement(nom) { return this.attend((m) => m.type === 'event' && m.event === nom); }
  async ferme() {
    this.envoie({ seq: this.seq++, type: 'request', command: 'disconnect', arguments: {} });
    await this.fin;
  }
}

function copieFixtures() {
  const dossier = fs.mkdtempSync(path.join(os.tmpdir(), 'korvasm-dap-terminal-'));
  fs.cpSync(path.join(RACINE, 'tests', 'dap', 'fixtures'), dossier, { recursive: true });
  return dossier;
}

// A client and a copy of the fixtures for the test, both gone after it.
async function avecAdaptateur(corps) {
  const dossier = copieFixtures();
  const c = new Client();
  try {
    await corps(c, dossier);
  } finally {
    c.adaptateur.kill();
    fs.rmSync(dossier, { recursive: true, force: true });
  }
}

// entree.prj launched by a client that offers its terminal: the reverse request.
async function lanceAvecTerminal(c, dossier) {
  await c.requete('initialize', { adapterID: 'korvasm', supportsRunInTerminalRequest: true });
  await c.requete('launch', { program: path.join(dossier, 'entree.prj') });
  return c.attend((m) => m.type === 'request' && m.command === 'runInTerminal');
}

test('runInTerminal : les touches du terminal vont au programme et sa sortie au terminal', async () => {
  await avecAdaptateur(async (c, dossier) => {
    const demande = await lanceAvecTerminal(c, dossier);
    const { args, kind, cwd } = demande.arguments;
    assert.strictEqual(kind, 'integrated');
    assert.strictEqual(cwd, dossier);
    assert.deepStrictEqual(args.slice(1, 2), ['--console']);
    // The socket lies in a folder of the adapter's, which no one else may enter.
    const prive = fs.statSync(path.dirname(args[2]));
    assert.strictEqual(prive.mode & 0o777, 0o700);
    const terminal = spawn(args[0], args.slice(1), { cwd, stdio: ['pipe', 'pipe', 'inherit'] });
    const finTerminal = new Promise((r) => terminal.on('exit', r));
    let vu = '';
    const echo = new Promise((r) => terminal.stdout.on('data', (d) => { vu += d.toString('utf8'); if (vu.includes('.')) r(); }));
    c.envoie({ seq: c.seq++, type: 'response', request_seq: demande.seq, command: 'runInTerminal', success: true,
      body: { processId: terminal.pid } });
    await c.evenement('initialized');
    const sortie = c.evenement('exited');
    await c.requete('configurationDone');
    terminal.stdin.write('é.');
    await echo;
    assert.strictEqual(vu, 'é.');
    // Connected, the socket and its folder are gone already.
    assert.ok(!fs.existsSync(path.dirname(args[2])));
    const arret = await c.evenement('stopped');
    assert.strictEqual(arret.body.reason, 'HLT');
    // Nothing went to the debug console's output.
    assert.ok(!c.recus.some((m) => m.event === 'output' && m.body.category === 'stdout'));
    await c.requete('continue', { threadId: 1 });
    await sortie;
    await c.ferme();
    // The adapter gone, the helper ends.
    assert.strictEqual(await finTerminal, 0);
  });
});

test('runInTerminal refusé : la console de débogage le remplace, avec son préfixe', async () => {
  await avecAdaptateur(async (c, dossier) => {
    const demande = await lanceAvecTerminal(c, dossier);
    c.envoie({ seq: c.seq++, type: 'response', request_seq: demande.seq, command: 'runInTerminal', success: false,
      message: 'pas de terminal' });
    const avis = await c.attend((m) => m.event === 'output' && /refusé la console/.test(m.body.output));
    assert.match(avis.body.output, /« > »/);
    await c.evenement('initialized');
    await c.requete('configurationDone');
    const sortie = c.attend((m) => m.event === 'output' && m.body.category === 'stdout' && m.body.output.includes('.'));
    await c.requete('evaluate', { expression: '>a.', context: 'repl' });
    assert.match((await sortie).body.output, /a\./);
    await c.ferme();
  });
});

test('le terminal fermé, la sortie revient à la console de débogage', async () => {
  await avecAdaptateur(async (c, dossier) => {
    const demande = await lanceAvecTerminal(c, dossier);
    const { args, cwd } = demande.arguments;
    const terminal = spawn(args[0], args.slice(1), { cwd, stdio: ['pipe', 'pipe', 'inherit'] });
    const finTerminal = new Promise((r) => terminal.on('exit', r));
    const premiere = new Promise((r) => terminal.stdout.once('data', (d) => r(d.toString('utf8'))));
    c.envoie({ seq: c.seq++, type: 'response', request_seq: demande.seq, command: 'runInTerminal', success: true });
    await c.evenement('initialized');
    await c.requete('configurationDone');
    terminal.stdin.write('a');
    assert.strictEqual(await premiere, 'a');
    terminal.kill();
    await finTerminal;
    // The key typed in the debug console after: its echo is an output event.
    const sortie = c.attend((m) => m.event === 'output' && m.body.category === 'stdout' && m.body.output.includes('.'));
    await new Promise((r) => setTimeout(r, 50));
    await c.requete('evaluate', { expression: '>.', context: 'repl' });
    assert.match((await sortie).body.output, /\./);
    await c.ferme();
  });
});
