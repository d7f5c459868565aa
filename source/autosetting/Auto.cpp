#include "Auto.h"

#include <cmath>
#include <system_error>

namespace korvane::autoreglage
{
namespace
{
juce::String utf8(const char* texte)
{
    return juce::String::fromUTF8(texte);
}
} // namespace

Auto::~Auto()
{
    stopTimer();
    // A running calculation is waited for: it uses `copie` and the result members.
    if (fil.joinable()) fil.join();
}

void Auto::preparer(double sampleRate, int canaux)
{
    const std::lock_guard<std::mutex> garde(verrou);
    canaux = juce::jlimit(1, 2, canaux);
    // A rate that is not usable (or so large the capture would not fit an int) leaves no capacity:
    // a click then reports that the plug-in is not ready.
    const int capacite = capture::capacite(sampleRate);

    const bool autreFrequence = std::abs(sampleRate - frequence) > 0.5;
    if (!autreFrequence && canaux == enregistrement.getNumChannels() &&
        capacite == enregistrement.getNumSamples())
        return;

    enEcoute.store(false);
    if (canaux != enregistrement.getNumChannels() || capacite != enregistrement.getNumSamples())
        enregistrement.setSize(canaux, capacite);
    frequence = sampleRate;
    ecrits.store(0);

    // A pass in progress has just lost its recording: it ends now and says why, instead of running
    // on to the 25 s limit and blaming the user for playing nothing. (The timer sees the phase and
    // stops on its next tick; `message` is ours to write, the lock being held.)
    int attendu = ecoute;
    if (phase.compare_exchange_strong(attendu, echec))
        message = "Auto : " +
                  utf8(autreFrequence ? "la fréquence d'échantillonnage a changé : clique à nouveau sur Auto"
                                      : "le format de la piste a changé : clique à nouveau sur Auto") +
                  ".";
}

void Auto::ecouter(const juce::AudioBuffer<float>& bloc) noexcept
{
    if (!enEcoute.load(std::memory_order_acquire)) return;

    const int capacite = enregistrement.getNumSamples();
    int position = ecrits.load(std::memory_order_relaxed);
    const int n = capture::copier(bloc, enregistrement, position);
    if (n < 1) return;

    // Publishes the samples (release). The exchange leaves a reset made meanwhile by the message
    // thread (a new pass) alone instead of overwriting it with a stale position.
    const int fin = position + n;
    if (ecrits.compare_exchange_strong(position, fin, std::memory_order_acq_rel) && fin >= capacite)
        enEcoute.store(false, std::memory_order_release);
}

void Auto::lancer()
{
    const int p = phase.load();
    if (p != repos && p != echec) return;

    int capacite = 0;
    {
        const std::lock_guard<std::mutex> garde(verrou);
        capacite = enregistrement.getNumSamples();
    }
    if (capacite < 1 || !fonctionCalcul)
    {
        echouer(capture::raisonPasPret());
        return;
    }

    ecrits.store(0);
    dire({});
    debutMs = horloge();
    phase.store(ecoute);
    enEcoute.store(true, std::memory_order_release);
    startTimer(PERIODE_MS);
}

void Auto::arreter()
{
    if (phase.load() != ecoute) return;
    enEcoute.store(false);
    phase.store(repos);
    stopTimer();
    dire(utf8("Auto arrêté."));
}

void Auto::revenir()
{
    if (phase.load() != applique) return;
    poser(avant);
    avant.clear();
    phase.store(repos);
    dire(utf8("Réglages d'avant l'Auto remis."));
}

void Auto::timerCallback()
{
    switch (phase.load())
    {
    case ecoute:
        surveillerEcoute();
        break;
    case calcul:
        recupererResultat();
        break;
    default:
        stopTimer();
        break;
    }
}

void Auto::surveillerEcoute()
{
    int capacite = 0;
    double fs = 0.0;
    {
        const std::lock_guard<std::mutex> garde(verrou);
        capacite = enregistrement.getNumSamples();
        fs = frequence;
    }
    // Time when the track is stopped or silent counts toward the limit.
    if (ecrits.load(std::memory_order_acquire) < capacite && (horloge() - debutMs) / 1000.0 < ATTENTE_MAX_S)
        return;

    // Stop the audio thread first: from here on it no longer writes what is about to be copied.
    enEcoute.store(false, std::memory_order_release);
    const int nombre = ecrits.load(std::memory_order_acquire);
    if (nombre < capture::minimum(fs))
    {
        echouer(capture::raisonRienEntendu());
        return;
    }
    // Unless a new preparation has just ended the pass (and emptied the capture) meanwhile.
    int attendu = ecoute;
    if (!phase.compare_exchange_strong(attendu, calcul)) return;
    lancerCalcul(nombre);
}

void Auto::lancerCalcul(int nombre)
{
    // The previous worker (if any) reads `copie`: it must be gone before the copy is rewritten.
    if (fil.joinable()) fil.join();

    double fs = 0.0;
    try
    {
        // Under the lock: a host may prepare the processor from another thread meanwhile.
        const std::lock_guard<std::mutex> garde(verrou);
        const int n = juce::jlimit(0, enregistrement.getNumSamples(), nombre);
        copie.setSize(enregistrement.getNumChannels(), n);
        // Raw reads: the buffer's own copy would read its "cleared" flag, which the audio thread
        // may still be writing if a block is in flight.
        for (int c = 0; c < copie.getNumChannels(); ++c)
            juce::FloatVectorOperations::copy(copie.getWritePointer(c), enregistrement.getReadPointer(c), n);
        fs = frequence;
    }
    catch (const std::bad_alloc&)
    {
        echouer(utf8("le calcul a échoué"));
        return;
    }

    resultatPret.store(false);
    try
    {
        fil = std::thread([this, fs] { travailler(fs); });
    }
    catch (const std::system_error&)
    {
        echouer(utf8("le calcul n'a pas pu démarrer"));
    }
}

void Auto::travailler(double fs) noexcept
{
    Resultat r;
    try
    {
        r = fonctionCalcul(copie, fs);
    }
    catch (...)
    {
        r = Resultat{};
        r.erreur = utf8("le calcul a échoué");
    }
    proposes = std::move(r.reglages);
    resumeCalcul = std::move(r.resume);
    erreurCalcul = std::move(r.erreur);
    resultatPret.store(true, std::memory_order_release);
}

void Auto::recupererResultat()
{
    if (!resultatPret.load(std::memory_order_acquire)) return;
    if (fil.joinable()) fil.join();
    resultatPret.store(false);

    if (erreurCalcul.isNotEmpty())
    {
        echouer(erreurCalcul);
        return;
    }

    // The values from before, in the parameters' own units, for the restore.
    avant.clear();
    if (etatCible != nullptr)
        for (const auto& [id, valeur] : proposes)
            if (auto* p = etatCible->getParameter(id))
                avant.emplace_back(id, p->convertFrom0to1(p->getValue()));

    poser(proposes);
    dire(resumeCalcul);
    phase.store(applique);
    stopTimer();
}

void Auto::echouer(const juce::String& raison)
{
    enEcoute.store(false);
    dire("Auto : " + raison + ".");
    phase.store(echec);
    stopTimer();
}

void Auto::poser(const Liste& liste)
{
    if (etatCible == nullptr) return;
    for (const auto& [id, valeur] : liste)
    {
        auto* p = etatCible->getParameter(id);
        if (p == nullptr || std::isnan(valeur)) continue;
        const auto& plage = p->getNormalisableRange();
        const float v = juce::jlimit(plage.start, plage.end, valeur);
        // One gesture per setting, so a host writing automation records each change as the user's.
        p->beginChangeGesture();
        p->setValueNotifyingHost(p->convertTo0to1(v));
        p->endChangeGesture();
    }
}

void Auto::dire(const juce::String& texte)
{
    const std::lock_guard<std::mutex> garde(verrou);
    message = texte;
}
} // namespace korvane::autoreglage
