#include "DelaiProcessor.h"

#include "Brancher.h"
#include "Calcul.h"
#include "FilMesures.h"
#include "PluginEditor.h"
#include "ZoomRetenu.h"

#include <algorithm>
#include <cmath>

namespace
{
// Raises `cible` to `valeur` when larger; never lowers it (several readers zero it with exchanges).
void elever(std::atomic<float>& cible, float valeur) noexcept
{
    float actuel = cible.load(std::memory_order_relaxed);
    while (valeur > actuel && !cible.compare_exchange_weak(actuel, valeur, std::memory_order_relaxed))
    {
    }
}

void ajouter(std::atomic<double>& cible, double valeur) noexcept
{
    double actuel = cible.load(std::memory_order_relaxed);
    while (!cible.compare_exchange_weak(actuel, actuel + valeur, std::memory_order_relaxed))
    {
    }
}

// Nearest integer with halves away from zero, as a float (the parameters' own rounding).
float entier(float v) noexcept
{
    return std::round(v);
}

// Nearest 0.1 in single precision: value / 0.1, nearest integer (halves away from zero), x 0.1.
float dixieme(float v) noexcept
{
    return std::round(v / 0.1f) * 0.1f;
}

int indice(float v, int maximum) noexcept
{
    if (!std::isfinite(v)) return 0;
    return std::clamp(static_cast<int>(std::lround(v)), 0, maximum);
}
} // namespace

DelaiProcessor::DelaiProcessor(Lien lien)
    : AudioProcessor(BusesProperties()
                         .withInput("Entree", juce::AudioChannelSet::stereo(), true)
                         .withOutput("Sortie", juce::AudioChannelSet::stereo(), true)),
      etat(*this, nullptr, "VASTELO", reglages())
{
    for (const char* id : IDS)
        parametres.push_back(etat.getRawParameterValue(id));
    if (wrapperType != wrapperType_Undefined) fichierZoom = zoom::fichierRetenu();
    for (int i = 0; i < TAILLE_HISTOIRE; ++i)
    {
        histEntree[static_cast<size_t>(i)].store(0.0f);
        histEchos[static_cast<size_t>(i)].store(0.0f);
        histDucking[static_cast<size_t>(i)].store(0.0f);
    }

    // The measurement thread only reports to the analyser: it exists with the link alone.
    if (lien == Lien::avec)
    {
        filMesures = std::make_unique<FilMesures>(*this);
        filMesures->startThread(juce::Thread::Priority::low);
    }

    const juce::String hote(juce::PluginHostType().getHostDescription()); // "Unknown" when not recognised
    membre.logiciel = hote.isNotEmpty() ? hote : juce::String("Unknown");
    // Bound either way (the setters are plain functions, and a tool may hand the member a message
    // itself); only the thread reaches out to the analyser.
    korvane::reseau::brancher(membre, etat);
    if (lien == Lien::avec) membre.startThread(juce::Thread::Priority::low);

    // Auto's calculation, run on its worker thread: the recording, the host's track name (held by
    // the link member, read under its lock) and the host tempo (0 = unknown).
    autoReglage.fonctionCalcul = [this](const juce::AudioBuffer<float>& son, double frequence)
    {
        juce::String piste;
        {
            std::lock_guard<std::mutex> verrou(membre.verrou);
            piste = membre.nomPiste;
        }
        const double tempo = tempoConnu.load() ? tempoHote.load() : 0.0;
        return delai::autodelai::calculer(son, frequence, piste, tempo);
    };
}

DelaiProcessor::~DelaiProcessor()
{
    // The measurement thread reads the record and sends through the link member: it stops first.
    // The member stops its own thread when it goes, before the engine and the parameters.
    if (filMesures != nullptr) filMesures->stopThread(2000);
}

juce::AudioProcessorEditor* DelaiProcessor::createEditor()
{
    return new DelaiEditor(*this);
}

bool DelaiProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto entree = layouts.getMainInputChannelSet();
    const auto sortie = layouts.getMainOutputChannelSet();
    if (entree != sortie || entree.size() < 1) return false;
    return entree == juce::AudioChannelSet::mono() || entree == juce::AudioChannelSet::stereo();
}

int DelaiProcessor::canauxMoteur() const noexcept
{
    if (getBusCount(true) < 1) return 1;
    return std::clamp(getMainBusNumInputChannels(), 1, 2);
}

void DelaiProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    moteur.preparer(sampleRate, samplesPerBlock, canauxMoteur());
    transport.oublier();
    if (getLatencySamples() != 0) setLatencySamples(0);

    // One history step every 10 ms of the engine's time: its rate is the host's, limited to what it
    // can use (48 kHz for an unusable one), so the step is between 1 and 7680 samples.
    pasMesure = std::max(1, static_cast<int>(std::lround(0.01 * moteur.frequence())));
    comptePas = 0;
    pasEntree = pasEchos = pasDucking = 0.0f;

    // Six seconds of capture for Auto, as wide as the engine's input.
    autoReglage.preparer(sampleRate, canauxMoteur());
}

void DelaiProcessor::reset()
{
    moteur.vider();
    transport.oublier();
    moteur.duckingActuelDb.store(0.0f);
}

delai::Reglages DelaiProcessor::lireReglages() const noexcept
{
    auto brut = [this](int i) { return parametres[static_cast<size_t>(i)]->load(std::memory_order_relaxed); };

    delai::Reglages r;
    r.sync = brut(idx::sync) > 0.5f;
    r.note = indice(brut(idx::note), 5);
    r.rythme = indice(brut(idx::rythme), 2);
    r.temps = dixieme(brut(idx::temps));
    r.tempo = tempoHote.load(std::memory_order_relaxed);
    r.feedback = entier(brut(idx::feedback));
    r.mode = indice(brut(idx::mode), 2);
    r.coupeHaut = entier(brut(idx::coupeHaut));
    r.coupeBas = entier(brut(idx::coupeBas));
    r.modulation = entier(brut(idx::modulation));
    r.drive = entier(brut(idx::drive));
    r.ducking = entier(brut(idx::ducking));
    r.largeur = entier(brut(idx::largeur));
    r.mix = entier(brut(idx::mix));
    r.sortie = dixieme(brut(idx::sortie));
    return r;
}

bool DelaiProcessor::debuterBloc(juce::AudioBuffer<float>& buffer, int canaux) noexcept
{
    for (int c = canaux; c < buffer.getNumChannels(); ++c)
        buffer.clear(c, 0, buffer.getNumSamples());
    if (buffer.getNumSamples() <= 0 || buffer.getNumChannels() < canaux) return false;
    // Auto copies the block only while a listening pass runs (one atomic load otherwise).
    autoReglage.ecouter(buffer);
    return true;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> DelaiProcessor::lirePosition() const
{
    auto* tete = getPlayHead();
    if (tete == nullptr) return {};
    return tete->getPosition();
}

void DelaiProcessor::suivreTransport(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                     int echantillons) noexcept
{
    if (const auto depart = transport.bloc(position, echantillons)) moteur.poserPosition(*depart);
}

void DelaiProcessor::lireTempoHote(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    if (!position.hasValue()) return;
    const auto bpm = position->getBpm();
    // Tempos of 1 BPM or less are placeholders some hosts send while stopped: keep the last one.
    if (bpm.hasValue() && std::isfinite(*bpm) && *bpm > 1.0)
    {
        tempoHote.exchange(*bpm);
        tempoConnu.exchange(true);
    }
}

void DelaiProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals sansDenormaux;
    const int canaux = canauxMoteur();
    if (!debuterBloc(buffer, canaux)) return;

    // Input peak (silent-flagged blocks are known to be zero).
    if (!buffer.hasBeenCleared())
    {
        float pic = 0.0f;
        for (int c = 0; c < canaux; ++c)
        {
            const float* x = buffer.getReadPointer(c);
            // Non-finite samples are left out: an infinite peak would poison the level reports.
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (std::isfinite(x[i])) pic = std::max(pic, std::abs(x[i]));
        }
        if (pic > 0.001f) dernierSonMs.exchange(juce::Time::getMillisecondCounterHiRes());
        elever(picEntree, pic);
    }

    const auto position = lirePosition();
    lireTempoHote(position);
    suivreTransport(position, buffer.getNumSamples());
    traiterMoteur(buffer, canaux, lireReglages());
}

void DelaiProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals sansDenormaux;
    const int canaux = canauxMoteur();
    if (!debuterBloc(buffer, canaux)) return;

    // The loop keeps turning while bypassed: the echoes fade out of the output with the engine's
    // mix smoothing and come back, still circulating, when the bypass ends. The transport is followed
    // too, so that a locate made while bypassed restarts the modulation then, not at the un-bypass.
    suivreTransport(lirePosition(), buffer.getNumSamples());
    auto r = lireReglages();
    r.mix = 0.0f;
    r.sortie = 0.0f;
    traiterMoteur(buffer, canaux, r);
}

void DelaiProcessor::traiterMoteur(juce::AudioBuffer<float>& buffer, int canaux,
                                   const delai::Reglages& reglages) noexcept
{
    buffer.setNotClear();
    float* gauche = buffer.getWritePointer(0);
    float* droite = canaux >= 2 ? buffer.getWritePointer(1) : nullptr;
    const int total = buffer.getNumSamples();

    double sommeBloc = 0.0;
    float echosBloc = 0.0f;
    delai::Moteur::Traces traces{brouillonEchos.data(), brouillonDucking.data()};

    for (int debut = 0; debut < total; debut += TAILLE_MORCEAU)
    {
        const int n = std::min(TAILLE_MORCEAU, total - debut);
        float* l = gauche + debut;
        float* r = droite != nullptr ? droite + debut : nullptr;

        for (int i = 0; i < n; ++i)
            brouillonEntree[static_cast<size_t>(i)] =
                r != nullptr ? std::max(std::abs(l[i]), std::abs(r[i])) : std::abs(l[i]);

        float* morceau[2] = {l, r};
        moteur.traiter(morceau, r != nullptr ? 2 : 1, n, reglages, &traces);

        for (int i = 0; i < n; ++i)
        {
            const auto k = static_cast<size_t>(i);
            const float ducking = brouillonDucking[k];
            const float echo = brouillonEchos[k];
            const float entree = std::isfinite(brouillonEntree[k]) ? brouillonEntree[k] : 0.0f;
            sommeBloc += ducking;
            echosBloc = std::max(echosBloc, echo);
            pasEntree = std::max(pasEntree, entree);
            pasEchos = std::max(pasEchos, echo);
            pasDucking = std::max(pasDucking, ducking);

            if (++comptePas >= pasMesure)
            {
                const int pos = posHist.load(std::memory_order_relaxed);
                const auto j = static_cast<size_t>(pos & (TAILLE_HISTOIRE - 1));
                histEntree[j].store(pasEntree, std::memory_order_relaxed);
                histEchos[j].store(pasEchos, std::memory_order_relaxed);
                histDucking[j].store(pasDucking, std::memory_order_relaxed);
                // After the largest int the counter goes on at 1024: never 0 nor negative, and
                // the ring index stays continuous.
                posHist.store(pos == std::numeric_limits<int>::max() ? TAILLE_HISTOIRE : pos + 1,
                              std::memory_order_relaxed);
                comptePas = 0;
                pasEntree = pasEchos = pasDucking = 0.0f;
            }
        }
    }

    if (std::isfinite(sommeBloc) && std::isfinite(echosBloc))
    {
        ajouter(sommeDucking, sommeBloc);
        elever(picEchos, echosBloc);
        nbDucking.fetch_add(total, std::memory_order_relaxed);
    }
}

void DelaiProcessor::updateTrackProperties(const TrackProperties& proprietes)
{
    // The framework gives an empty name when the host reports none.
    if (proprietes.name.isEmpty()) return;
    {
        std::lock_guard<std::mutex> l(membre.verrou);
        if (proprietes.name == membre.nomPiste) return;
        membre.nomPiste = proprietes.name;
    }
    // Outside the lock: envoyer takes it again. Dropped when not connected; the next greeting
    // carries the name.
    membre.envoyer(korvane::reseau::objet({{"type", "piste"}, {"piste", proprietes.name}}));
}

double DelaiProcessor::getTailLengthSeconds() const
{
    const auto r = lireReglages();
    double t;
    if (r.sync)
    {
        const double tempo = std::isfinite(r.tempo) ? std::clamp(r.tempo, 20.0, 999.0) : 120.0;
        t = delai::NOIRES[r.note] * delai::FACTEURS_RYTHME[r.rythme] * 60.0 / tempo;
    }
    else
    {
        const double ms =
            std::isfinite(r.temps) ? std::clamp(static_cast<double>(r.temps), 3.0, 2000.0) : 300.0;
        t = ms / 1000.0;
    }

    const double g = std::isfinite(r.feedback) ? r.feedback / 100.0 : 0.35;
    if (g >= 0.98) return 20.0;
    // Passes until the repeats are 60 dB down, plus the dry pass.
    const double passes = g <= 0.001 ? 1.0 : std::ceil(-60.0 / std::max(20.0 * std::log10(g), -100.0)) + 1.0;
    return std::min(20.0, std::clamp(t, 0.003, 6.0) * passes + 0.1);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DelaiProcessor(DelaiProcessor::Lien::avec);
}
