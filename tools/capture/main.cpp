// vastelo-capture ENTREE.wav SORTIE.png [--tempo BPM] [--param ID=VALEUR]...
// Plays the file through the processor in host-sized blocks, opens the editor offscreen, lets its
// timer catch up with the measurements, and writes a snapshot of the whole window.

#include "PluginEditor.h"
#include "Rendu.h"

#include <iostream>

// Returns 2 on every failure, with the reason on stderr; on success stdout carries only the full
// path of the image.
int main(int argc, char** argv)
{
    // Declared first so that it outlives the processor and the editor, which need the message
    // manager.
    juce::ScopedJuceInitialiser_GUI framework;
    if (argc < 3)
    {
        std::cerr << "usage : vastelo-capture ENTREE.wav SORTIE.png [--tempo BPM] [--param ID=VALEUR]...\n";
        return 2;
    }

    juce::AudioBuffer<float> son;
    double frequence = 0.0;
    juce::String erreur;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (!rendu::lire(cwd.getChildFile(argv[1]), son, frequence, erreur))
    {
        std::cerr << "vastelo-capture : " << erreur.toStdString() << "\n";
        return 2;
    }

    DelaiProcessor processeur;
    std::unique_ptr<rendu::TeteFixe> tete;
    // Options come in pairs after the two file names; "--param mix=80" is split at the first "="
    // into "mix" and "80".
    for (int i = 3; i + 1 < argc; i += 2)
    {
        const juce::String option(argv[i]), valeur = juce::String::fromUTF8(argv[i + 1]);
        if (option == "--tempo")
        {
            tete = std::make_unique<rendu::TeteFixe>(valeur.getDoubleValue());
            processeur.setPlayHead(tete.get());
        }
        else if (option == "--param" &&
                 !rendu::regler(processeur, valeur.upToFirstOccurrenceOf("=", false, false),
                                valeur.fromFirstOccurrenceOf("=", false, false), erreur))
        {
            std::cerr << "vastelo-capture : " << erreur.toStdString() << "\n";
            return 2;
        }
    }

    // The file without its tail, in host-sized blocks: the history shows the voice and its echoes
    // as they play.
    const int canaux = son.getNumChannels();
    juce::AudioProcessor::BusesLayout disposition;
    const auto ensemble = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    disposition.inputBuses.add(ensemble);
    disposition.outputBuses.add(ensemble);
    // The layout has to be settled before prepareToPlay.
    processeur.setBusesLayout(disposition);
    processeur.setRateAndBufferSizeDetails(frequence, 512);
    processeur.prepareToPlay(frequence, 512);
    juce::MidiBuffer midi;
    for (int debut = 0; debut < son.getNumSamples(); debut += 512)
    {
        // A view on the file's own samples, not a copy, so the output overwrites the input. The
        // last block is shorter: 1200 samples give 512, 512 and 176.
        juce::AudioBuffer<float> vue(son.getArrayOfWritePointers(), canaux, debut,
                                     std::min(512, son.getNumSamples() - debut));
        processeur.processBlock(vue, midi);
    }
    // The processor hands over a raw pointer; this one owns the editor.
    std::unique_ptr<juce::AudioProcessorEditor> editeur(processeur.createEditorIfNeeded());
    // Timers fire only while the message loop runs; without these 200 ms the snapshot would show
    // the editor before any update.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);

    const auto image = editeur->createComponentSnapshot(editeur->getLocalBounds(), true, 1.0f);
    juce::File sortie = cwd.getChildFile(argv[2]);
    // The stream appends to an existing file, so an old image would stay in front of the new one.
    sortie.deleteFile();
    juce::FileOutputStream flux(sortie);
    juce::PNGImageFormat png;
    if (!flux.openedOk() || !png.writeImageToStream(image, flux))
    {
        std::cerr << "vastelo-capture : impossible d'écrire " << sortie.getFullPathName().toStdString()
                  << "\n";
        return 2;
    }
    editeur.reset();
    processeur.editorBeingDeleted(nullptr);
    // The play head is declared after the processor and so destroyed before it; clearing the
    // pointer keeps it from dangling.
    processeur.setPlayHead(nullptr);
    std::cout << sortie.getFullPathName().toStdString() << "\n";
    return 0;
}
