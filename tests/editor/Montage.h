#pragma once

// A processor driven by the test host with its editor open (visible, at its fixed size), as a host
// shows it.

#include "Bouton.h"
#include "BoutonAuto.h"
#include "Decor.h"
#include "DelaiProcessor.h"
#include "Ecran.h"
#include "HoteTest.h"
#include "Interrupteur.h"
#include "OutilsEditeur.h"
#include "Parametres.h"
#include "PluginEditor.h"
#include "Selecteur.h"

#include <gtest/gtest.h>

class Montage : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        editeur = std::make_unique<DelaiEditor>(processeur);
        editeur->setVisible(true);
    }
    void TearDown() override { editeur.reset(); }

    // A parameter's value in its own units, and its normalised value.
    float valeur(const char* id) { return hote.lire(id); }
    float normalise(const char* id) { return processeur.etat.getParameter(id)->getValue(); }

    // The centre of a component, in editor coordinates.
    juce::Point<float> centreDe(const juce::Component& c) const
    {
        return editeur->getLocalArea(c.getParentComponent(), c.getBounds()).toFloat().getCentre();
    }

    DelaiProcessor processeur;
    hote::HoteTest hote{processeur};
    std::unique_ptr<DelaiEditor> editeur;
};
