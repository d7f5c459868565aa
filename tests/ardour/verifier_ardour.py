#!/usr/bin/env python3
"""The plug-in inside Ardour, driven headless by its Lua session tool on the dummy audio backend.

For each format (LV2, VST3): a session at 100 BPM with a stereo track "Lead Vox", a test source that
plays one impulse on the left at a timeline sample, and the plug-in inserted after it. Then:
  1. after the insert, Ardour's VST3 controls show the plug-in's values (its defaults); the LV2
     controls and the choices' names are printed, not required (what Ardour 7.3 cannot show is noted
     below);
  2. two parameters are changed from the session (note 1/8, modulation 100 %) and Ardour shows the
     new values in both formats; the session is saved;
  3. an export: the echoes come back where the tempo puts them (1/8 at 100 BPM = 14400 samples,
     ping-pong: left, right, left);
  4. the session reopened: the VST3 controls hold the changed values (the LV2 ones are printed);
  5. a second export, in another process and from half a second later, is identical to the first
     over their common passage: the wow and flutter restart from the timeline position, so a bounce
     nulls against an earlier one.

Everything runs in a private folder (HOME, XDG folders) so nothing of the user's setup is read or
written. Ardour 7.3 aborts on its own in about one export in three (a double free in its export
channel, also without any plug-in): every Ardour step runs in its own process, and a step that dies
by a signal (or hangs) before finishing is run again, at most three times; a step that ends with an
error of ours fails at once.

Usage: verifier_ardour.py --lv2 <Vastelo.lv2> --vst3 <Vastelo.vst3 or the .so inside>
                          --source <impulsion-essai.lua>
                          --travail <work folder>
The environment variables VASTELO_LV2_BUNDLE and VASTELO_VST3_BUNDLE, when set, name the bundles
instead of --lv2 and --vst3 (an installed package's: /usr/lib/lv2/Vastelo.lv2, /usr/lib/vst3/Vastelo.vst3,
found by Ardour where it is).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

import numpy as np

FS = 48000
TEMPO = 100.0
IMPULSION = 48000  # timeline sample of the test impulse
FIN = 4 * FS  # session range: 4 s
DEBUT_SECOND = FS // 2  # the second export starts half a second in
URI = "https://korvane.fr/lv2/vastelo"
PISTE = "Lead Vox"
ESSAIS = 3  # runs of a step that Ardour itself kills
DELAI_ETAPE = 60  # seconds; a step takes 3 to 20 s here, even on a loaded machine
# Ardour's own VST3 folders on Linux besides the user's (~/.vst3), where packages install plug-ins.
VST3_SYSTEME = ("/usr/lib/vst3", "/usr/local/lib/vst3")

# The plug-in's parameters: ID, name shown to the host, default. Ardour names an LV2 property's
# control after its URI (property-<plug-in URI>:<ID>), a VST3 parameter's after its name.
PARAMETRES = [
    ("sync", "Sync", 1.0), ("note", "Note", 3.0), ("rythme", "Rhythm", 0.0), ("temps", "Time", 300.0),
    ("feedback", "Feedback", 35.0), ("mode", "Mode", 2.0), ("coupeHaut", "High Cut", 8000.0),
    ("coupeBas", "Low Cut", 150.0), ("modulation", "Modulation", 10.0), ("drive", "Drive", 0.0),
    ("ducking", "Ducking", 0.0), ("largeur", "Width", 100.0), ("mix", "Mix", 25.0),
    ("sortie", "Output", 0.0),
]
# Changed from the session, in the parameter's units (LV2) and as Ardour's normalised value (VST3).
CHANGES = {"note": (2.0, 2.0 / 5.0), "modulation": (100.0, 1.0)}
CHOIX = {"note": ["1/32", "1/16", "1/8", "1/4", "1/2", "1/1"],
         "rythme": ["Straight", "Dotted", "Triplet"],
         "mode": ["Mono", "Stereo", "Ping-Pong"]}

echecs = []

# What Ardour 7.3 cannot show, whatever the plug-in does, shown by this test rather than required
# (read in Ardour's own code, libs/ardour/plugin_insert.cc and lv2_plugin.cc, and seen here):
# - an LV2 property's value until the session sets it: the control of a property
#   (PluginInsert::PluginPropertyControl) answers get_value() from the last value the host itself
#   set, starts empty (0), and drops its value from the saved session (get_state removes "value").
#   A patch:Set from the plug-in only updates Ardour's own table of property values (no control
#   is told); a build that sent one for every parameter after instantiation and after each state
#   restore left the controls at 0. The plug-in's own state is right, as the exports show;
# - an LV2 property's scale points: Ardour reads a property's label, range, default and units, not
#   its lv2:scalePoint or lv2:enumeration, so its controls are never enumerations;
# - VST3 choices as a list: the plug-in marks Note, Rhythm and Mode as list parameters (checked by
#   tests_hotes), and Ardour takes the flag, but its parameter descriptor drops "enumeration" when
#   there are no scale points (ParameterDescriptor::update_steps) and it makes none for VST3. Its
#   controls step through the items (6, 3, 3 steps) and show the plug-in's text for each value.


def echec(message):
    echecs.append(message)
    print("ÉCHEC : " + message, flush=True)


def lancer(env, commande, etape, fini=None):
    """Runs one Ardour step; runs it again when Ardour dies by a signal before finishing."""
    for essai in range(1, ESSAIS + 1):
        debut = time.monotonic()
        try:
            r = subprocess.run(commande, env=env, capture_output=True, text=True, errors="replace",
                               timeout=DELAI_ETAPE)
        except subprocess.TimeoutExpired:
            # A step that hangs is stopped and counts as one that died. Ardour 7.3's exporter hangs
            # now and then with or without any plug-in (about one export in ten of a fresh session
            # here): Session::start_audio_export waits for its butler thread, which waits on a lock
            # in Session::butler_transport_work (gdb, every thread's stack; no plug-in code in any).
            print(f"[{etape}] essai {essai} : bloqué après {DELAI_ETAPE} s, arrêté", flush=True)
            continue
        duree = time.monotonic() - debut
        sortie = r.stdout + r.stderr
        mort = r.returncode < 0 or r.returncode >= 128 or "double free" in sortie
        termine = fini(sortie) if fini else r.returncode == 0
        print(f"[{etape}] essai {essai} : code {r.returncode}, {duree:.1f} s", flush=True)
        if termine and not mort:
            return sortie
        if not mort:
            print(sortie[-4000:])
            raise SystemExit(f"{etape} : échec (code {r.returncode})")
        print(f"[{etape}] Ardour est mort avant la fin ({sortie.strip().splitlines()[-1:]}) : on recommence")
    raise SystemExit(f"{etape} : Ardour est mort {ESSAIS} fois")


def lua_commun(format_):
    """Lua helpers: find the plug-in on the track and print its controls."""
    return r'''
local function plugin ()
  local t = Session:route_by_name ("%(piste)s")
  assert (not t:isnil (), "no track")
  local p = t:nth_plugin (1)
  assert (not p:isnil (), "no plug-in")
  return p
end

-- Ardour's control of one parameter: an LV2 property (named after its URI) or a VST3 parameter
-- (named after the parameter's name).
local function controle (p, id, nom)
  local a = p:to_automatable ()
  for prm in a:all_automatable_params ():iter () do
    local c = a:automation_control (prm, false)
    if not c:isnil () then
      local n = c:name ()
      if n == nom or string.sub (n, -(#id + 1)) == ":" .. id then return c end
    end
  end
  assert (false, "no control for " .. id)
end

local function montrer (phase, p)
  local a = p:to_automatable ()
  local greffon = p:to_insert ():plugin (0)
  for prm in a:all_automatable_params ():iter () do
    local c = a:automation_control (prm, false)
    if not c:isnil () then
      -- Named values: the scale points of a plug-in parameter (VST3); Ardour keeps those of an LV2
      -- property out of Lua's reach, its enumeration flag tells.
      local points = ""
      if prm:type () == ARDOUR.AutomationType.PluginAutomation then
        local _, pd = greffon:get_parameter_descriptor (prm:id (), ARDOUR.ParameterDescriptor ())
        local sp = ARDOUR.LuaAPI.desc_scale_points (pd[2])
        for label, v in pairs (sp) do points = points .. label .. "=" .. tostring (v) .. "|" end
      end
      print (string.format ("VALEUR\t%%s\t%%s\t%%.6f\t%%.6f\t%%.6f\t%%s\t%%s", phase, c:name (), c:get_value (),
             c:desc ().lower, c:desc ().upper, tostring (c:desc ().enumeration), points))
    end
  end
end
''' % {"piste": PISTE}


def lua_creer(format_, dossier, nom):
    if format_ == "LV2":
        nouveau = f'ARDOUR.LuaAPI.new_plugin (Session, "{URI}", ARDOUR.PluginType.LV2, "")'
    else:
        nouveau = 'ARDOUR.LuaAPI.new_plugin (Session, "Vastelo", ARDOUR.PluginType.VST3, "")'
    noms = {i: n for i, n, _ in PARAMETRES}
    indice = 0 if format_ == "LV2" else 1
    changes = "\n".join(
        f'controle (p, "{i}", "{noms[i]}"):set_value ({v[indice]}, PBD.GroupControlDisposition.NoGroup)'
        for i, v in CHANGES.items())
    return lua_commun(format_) + f'''
local s = create_session ("{dossier}", "{nom}", {FS})
assert (s, "no session")
local tm = Temporal.TempoMap.fetch_writable ()
tm:set_tempo (Temporal.Tempo ({TEMPO}, {TEMPO}, 4), Temporal.timepos_t (0))
Temporal.TempoMap.update (tm)

local tl = Session:new_audio_track (2, 2, nil, 1, "{PISTE}", ARDOUR.PresentationInfo.max_order,
                                    ARDOUR.TrackMode.Normal, true)
local t = tl:front ()
local source = ARDOUR.LuaAPI.new_plugin (Session, "Impulsion essai", ARDOUR.PluginType.Lua, "")
assert (not source:isnil (), "no test source")
t:add_processor_by_index (source, 0, nil, true)
ARDOUR.LuaAPI.set_processor_param (source, 0, {IMPULSION})
local p = {nouveau}
assert (not p:isnil (), "the plug-in is not found")
t:add_processor_by_index (p, 1, nil, true)
p:activate ()
ARDOUR.LuaAPI.wait_for_process_callback (10, 1)
montrer ("insert", p)

{changes}
-- The changes reach the plug-in in its next process calls (an LV2 property through Ardour's message
-- ring), which must run before its state is saved: give them a good half second.
for i = 1, 30 do
  ARDOUR.LuaAPI.wait_for_process_callback (10, 1)
  ARDOUR.LuaAPI.usleep (20000)
end
montrer ("change", p)
Session:save_state ("")
close_session ()
print ("FINI")
'''


def lua_rouvrir(format_, dossier, nom):
    return lua_commun(format_) + f'''
local s = load_session ("{dossier}", "{nom}")
assert (s, "no session")
local p = plugin ()
ARDOUR.LuaAPI.wait_for_process_callback (10, 1)
montrer ("reouvert", p)
close_session ()
print ("FINI")
'''


# Ranges and skews of the parameters (VST3 hosts see normalised values).
ETENDUES = {"sync": (0, 1, 1), "note": (0, 5, 1), "rythme": (0, 2, 1), "temps": (3, 2000, 0.26567861),
            "feedback": (0, 110, 1), "mode": (0, 2, 1), "coupeHaut": (1000, 20000, 0.40781301),
            "coupeBas": (20, 2000, 0.28906482), "modulation": (0, 100, 1), "drive": (0, 100, 1),
            "ducking": (0, 100, 1), "largeur": (0, 100, 1), "mix": (0, 100, 1), "sortie": (-12, 12, 1)}


def normalise(identifiant, v):
    bas, haut, skew = ETENDUES[identifiant]
    return ((v - bas) / (haut - bas)) ** skew


def valeurs(sortie, phase):
    """Ardour's controls as printed by the Lua side, by parameter ID."""
    par_nom = {n: i for i, n, _ in PARAMETRES}
    r = {}
    for ligne in sortie.splitlines():
        champs = ligne.split("\t")
        if len(champs) >= 8 and champs[0] == "VALEUR" and champs[1] == phase:
            nom = champs[2]
            identifiant = par_nom.get(nom) or (nom.rsplit(":", 1)[-1] if nom.startswith("property-") else None)
            if identifiant in ETENDUES:
                r[identifiant] = {"valeur": float(champs[3]), "bas": float(champs[4]), "haut": float(champs[5]),
                                  "enum": champs[6] == "true",
                                  "points": [p for p in champs[7].split("|") if p]}
    return r


def verifier_valeurs(format_, phase, vues, attendues, exiger=True):
    """Ardour's controls against the plug-in's values (normalised for VST3). With `exiger` false the
    values are shown, not required (what Ardour cannot know, see the note at the top)."""
    for identifiant, attendu in attendues:
        if identifiant not in vues:
            echec(f"{format_} {phase} : pas de contrôle pour « {identifiant} » dans Ardour ({sorted(vues)})")
            continue
        v = vues[identifiant]
        cible = attendu if format_ == "LV2" else normalise(identifiant, attendu)
        ok = abs(v["valeur"] - cible) <= 1e-3 * max(1.0, abs(cible))
        points = sorted(v["points"], key=lambda p: float(p.split("=")[1]))
        print(f"  {format_} {phase:18s} {identifiant:10s} Ardour {v['valeur']:10.4f}  plug-in {cible:10.4f}  "
              f"[{v['bas']:g}, {v['haut']:g}]{' énumération' if v['enum'] else ''} {' '.join(points)}")
        if not ok and exiger:
            echec(f"{format_} {phase} : {identifiant} vaut {v['valeur']} dans Ardour, {cible:.4f} dans le plug-in")


def lire_wav(chemin):
    brut = subprocess.run(["sox", "-V1", chemin, "-t", "f32", "-"], capture_output=True, check=True).stdout
    canaux = int(subprocess.run(["soxi", "-c", chemin], capture_output=True, text=True, check=True).stdout)
    return np.frombuffer(brut, dtype="<f4").reshape(-1, canaux).astype(np.float64)


def verifier_echos(format_, x):
    """The dry impulse on the left, then ping-pong repeats every 1/8 at 100 BPM (14400 samples)."""
    if x.shape[1] != 2:
        echec(f"{format_} : l'export a {x.shape[1]} canaux")
        return
    debut = int(np.argmax(np.abs(x[:, 0]) > 0.1))
    if abs(x[debut, 0]) <= 0.1:
        echec(f"{format_} : pas d'impulsion dans l'export")
        return
    pas = round(60.0 / TEMPO / 2.0 * FS)  # 1/8 note
    # Modulation at 100 % sways the repeats by up to about 2 ms (96 samples) around their place.
    tolerance = 120
    for k, canal in [(1, 0), (2, 1), (3, 0)]:
        centre = debut + k * pas
        fenetre = x[centre - 2000:centre + 2000, canal]
        ici = centre - 2000 + int(np.argmax(np.abs(fenetre)))
        autre = np.max(np.abs(x[centre - 2000:centre + 2000, 1 - canal]))
        print(f"  {format_} écho {k} : canal {canal}, au sample {ici - debut} après l'impulsion "
              f"(attendu {k * pas}), niveau {np.abs(x[ici, canal]):.4f}, autre canal {autre:.4f}")
        # Feedback 35 % through the filters: the repeats fall by about 12 dB each.
        if abs(ici - centre) > tolerance or np.abs(x[ici, canal]) < 0.002 or autre > 0.5 * np.abs(x[ici, canal]):
            echec(f"{format_} : écho {k} à {ici - debut} au lieu de {k * pas} ± {tolerance} (canal {canal})")


def preparer_environnement(travail, lv2, vst3, source):
    env = dict(os.environ)
    for cle in ["HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"]:
        env[cle] = os.path.join(travail, cle.lower())
        os.makedirs(env[cle], exist_ok=True)
    env["LV2_PATH"] = os.path.dirname(lv2)
    # The Lua test source, where Ardour looks for user scripts.
    scripts = os.path.join(env["XDG_CONFIG_HOME"], "ardour7", "scripts")
    os.makedirs(scripts, exist_ok=True)
    shutil.copy(source, os.path.join(scripts, "impulsion-essai.lua"))
    # The VST3 where Ardour looks for it: an installed one (in a folder Ardour searches by default)
    # where it is, another one linked into the private home's VST3 folder. Either way it is scanned
    # into the private cache: the session tool only reads the cache.
    if os.path.dirname(vst3) in VST3_SYSTEME:
        lien = vst3
    else:
        dossier_vst3 = os.path.join(env["HOME"], ".vst3")
        os.makedirs(dossier_vst3, exist_ok=True)
        lien = os.path.join(dossier_vst3, os.path.basename(vst3))
        if not os.path.lexists(lien):
            os.symlink(vst3, lien)
    env_scan = dict(env)
    env_scan["LD_LIBRARY_PATH"] = "/usr/lib/ardour7"
    lancer(env_scan, ["/usr/lib/ardour7/ardour-vst3-scanner", "-f", lien], "scan VST3")
    return env


def exporter(env, dossier, nom, sortie, etape):
    if os.path.exists(sortie):
        os.remove(sortie)
    lancer(env, ["ardour7-export", "-b", "float", "-o", sortie, dossier, nom], etape,
           fini=lambda s: "Done" in s and os.path.exists(sortie) and os.path.getsize(sortie) > 44)
    return lire_wav(sortie)


def poser_etendue(dossier, nom, debut):
    """The session range (what the export renders), from `debut` to FIN: not reachable from the
    session tool's Lua, so written into the session file."""
    chemin = os.path.join(dossier, nom + ".ardour")
    with open(chemin, encoding="utf-8") as f:
        texte = f.read()
    superclock = 282240000 // FS  # Ardour's audio time unit: 282240000 per second
    location = (f'<Location id="990001" name="session" start="a{debut * superclock}" '
                f'end="a{FIN * superclock}" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>')
    texte = re.sub(r'\s*<Location id="990001"[^>]*/>', "", texte)
    if "<Locations/>" in texte:
        texte = texte.replace("<Locations/>", f"<Locations>\n    {location}\n  </Locations>")
    else:
        texte = texte.replace("<Locations>", "<Locations>\n    " + location, 1)
    with open(chemin, "w", encoding="utf-8") as f:
        f.write(texte)


def essayer_format(env, travail, format_):
    nom = "session_" + format_.lower()
    dossier = os.path.join(travail, nom)
    shutil.rmtree(dossier, ignore_errors=True)
    script = os.path.join(travail, nom + "_creer.lua")
    with open(script, "w", encoding="utf-8") as f:
        f.write(lua_creer(format_, dossier, nom))
    sortie = lancer(env, ["ardour7-lua", script], f"{format_} : session", fini=lambda s: "FINI" in s)
    insert = valeurs(sortie, "insert")
    lv2 = format_ == "LV2"
    verifier_valeurs(format_, "après insertion", insert, [(i, v) for i, _, v in PARAMETRES], exiger=not lv2)
    for identifiant, items in CHOIX.items():
        points = sorted(insert.get(identifiant, {}).get("points", []), key=lambda p: float(p.split("=")[1]))
        labels = [p.split("=")[0] for p in points]
        if labels != items:
            print(f"  {format_} : Ardour ne montre pas les noms des choix de « {identifiant} » ({labels or 'aucun'})")
    change = valeurs(sortie, "change")
    attendues = [(i, CHANGES[i][0] if i in CHANGES else v) for i, _, v in PARAMETRES]
    # What the session set, Ardour shows in both formats.
    verifier_valeurs(format_, "après changement", change, attendues, exiger=not lv2)
    for identifiant, (unites, normal) in CHANGES.items():
        vu = change.get(identifiant, {}).get("valeur")
        if vu is None or abs(vu - (unites if lv2 else normal)) > 1e-4:
            echec(f"{format_} : {identifiant} réglé depuis la session vaut {vu} dans Ardour")
    poser_etendue(dossier, nom, 0)

    premier = exporter(env, dossier, nom, os.path.join(travail, nom + "_1.wav"), f"{format_} : export 1")
    verifier_echos(format_, premier)

    script = os.path.join(travail, nom + "_rouvrir.lua")
    with open(script, "w", encoding="utf-8") as f:
        f.write(lua_rouvrir(format_, dossier, nom))
    sortie = lancer(env, ["ardour7-lua", script], f"{format_} : réouverture", fini=lambda s: "FINI" in s)
    verifier_valeurs(format_, "après réouverture", valeurs(sortie, "reouvert"), attendues, exiger=not lv2)

    # The reopened session renders the same passage the same: the changed note (echoes on 1/8) and,
    # though this export starts elsewhere (half a second later, so the wow and flutter would have run
    # differently until the impulse), the same sway from the impulse on.
    poser_etendue(dossier, nom, DEBUT_SECOND)
    second = exporter(env, dossier, nom, os.path.join(travail, nom + "_2.wav"), f"{format_} : export 2")
    verifier_echos(format_, second)
    # The test source places its impulse from Ardour's transport position, which an export now and
    # then reports some samples off (16 samples seen, once in about twenty runs): the dry impulse
    # itself then sits elsewhere in one export, under another part of the timeline's sway, and the
    # echoes differ for a reason that is not the plug-in's. Such a pair proves nothing either way:
    # both exports are made again (at most ESSAIS times). Exports whose dry impulses coincide must be
    # identical.
    for essai in range(1, ESSAIS + 1):
        ici_1 = int(np.argmax(np.abs(premier[DEBUT_SECOND:, 0]) > 0.1))
        ici_2 = int(np.argmax(np.abs(second[:, 0]) > 0.1))
        if ici_1 == ici_2:
            break
        print(f"  {format_} : la source d'essai a placé l'impulsion au sample {ici_1} puis {ici_2} du passage "
              f"commun (position du transport d'Ardour) : les deux exports sont refaits ({essai}/{ESSAIS})")
        poser_etendue(dossier, nom, 0)
        premier = exporter(env, dossier, nom, os.path.join(travail, nom + "_1.wav"), f"{format_} : export 1 refait")
        verifier_echos(format_, premier)
        poser_etendue(dossier, nom, DEBUT_SECOND)
        second = exporter(env, dossier, nom, os.path.join(travail, nom + "_2.wav"), f"{format_} : export 2 refait")
        verifier_echos(format_, second)
    commun = premier[DEBUT_SECOND:]
    if commun.shape != second.shape:
        echec(f"{format_} : le second export a {second.shape[0]} samples au lieu de {commun.shape[0]}")
    else:
        difference = np.abs(commun - second)
        ecart = float(np.max(difference))
        print(f"  {format_} : écart entre les deux exports sur le passage commun {ecart:.3g} (modulation 100 %)")
        if ecart != 0.0:
            # Where they part and how: enough to tell a shifted render from a different sound.
            differents = np.nonzero(np.max(difference, axis=1))[0]
            pire = int(np.argmax(np.max(difference, axis=1)))
            print(f"  {format_} : {differents.size} samples diffèrent, du sample {int(differents[0])} au sample "
                  f"{int(differents[-1])} du passage commun ; le pire au sample {pire} : export 1 "
                  f"{commun[pire].tolist()}, export 2 {second[pire].tolist()} ; impulsion au sample "
                  f"{int(np.argmax(np.abs(commun[:, 0])))} puis {int(np.argmax(np.abs(second[:, 0])))}")
            echec(f"{format_} : deux exports du même passage diffèrent de {ecart:.3g}")


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--lv2", required=True)
    a.add_argument("--vst3", required=True)
    a.add_argument("--source", required=True)
    a.add_argument("--travail", required=True)
    a.add_argument("--formats", default="LV2,VST3")
    args = a.parse_args()
    for outil in ["ardour7-lua", "ardour7-export", "sox", "soxi"]:
        if shutil.which(outil) is None:
            raise SystemExit(f"outil manquant : {outil}")
    travail = os.path.abspath(args.travail)
    shutil.rmtree(travail, ignore_errors=True)
    os.makedirs(travail)
    debut = time.monotonic()
    # Other bundles than the build's (an installed package's), named as for tests/hosts.
    lv2 = os.path.abspath(os.environ.get("VASTELO_LV2_BUNDLE") or args.lv2)
    vst3 = os.path.abspath(os.environ.get("VASTELO_VST3_BUNDLE") or args.vst3)
    # The shared object inside the bundle (<bundle>/Contents/<arch>/Vastelo.so) names its bundle.
    while vst3 != "/" and not vst3.endswith(".vst3"):
        vst3 = os.path.dirname(vst3)
    print(f"bundles : LV2 {lv2}, VST3 {vst3}", flush=True)
    env = preparer_environnement(travail, lv2, vst3, os.path.abspath(args.source))
    for format_ in args.formats.split(","):
        essayer_format(env, travail, format_)
    print(f"durée totale : {time.monotonic() - debut:.0f} s")
    if echecs:
        print(f"{len(echecs)} échec(s)")
        sys.exit(1)
    print("Ardour : tout est conforme")


if __name__ == "__main__":
    main()
