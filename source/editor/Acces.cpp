/*
 * Builds the JUCE accessibility handlers for the editor's controls. Each factory pairs a control
 * with a value interface: ValeurBouton for a numeric range, ValeurTexte for text supplied by
 * callbacks. Nothing is cached: reads ask the control for its present state, and changes go
 * through the control's own methods. Handlers, interfaces and lambdas hold plain references, so
 * the control has to outlive them.
 */
#include "Acces.h"

#include "Bouton.h"
#include "BoutonAuto.h"
#include "Interrupteur.h"
#include "Selecteur.h"

namespace
{
using juce::AccessibilityActions;
using juce::AccessibilityActionType;
using juce::AccessibilityHandler;
using juce::AccessibilityRole;

class ValeurBouton : public juce::AccessibilityValueInterface
{
  public:
    explicit ValeurBouton(DelaiEditor::Bouton& b) : bouton(b) {}

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return bouton.curseur.getValue(); }
    void setValue(double v) override { bouton.poser(v); }
    juce::String getCurrentValueAsString() const override
    {
        const double v = bouton.curseur.getValue();
        // A knob without its own formatter falls back to the bare number. The second line, where
        // there is one, is joined with a comma so that both are read as one value.
        juce::String t = bouton.texteValeur ? bouton.texteValeur(v) : juce::String(v);
        if (bouton.ligne2) t << ", " << bouton.ligne2();
        return t;
    }
    void setValueAsString(const juce::String& texte) override { bouton.validerSaisie(texte); }
    AccessibleValueRange getRange() const override
    {
        const auto plage = bouton.plage();
        return {{plage.start, plage.end}, plage.interval};
    }

  private:
    DelaiEditor::Bouton& bouton;
};

// A read-only text value (switch and Auto button) or one set by name (selector).
class ValeurTexte : public juce::AccessibilityTextValueInterface
{
  public:
    ValeurTexte(std::function<juce::String()> lire_, std::function<void(const juce::String&)> ecrire_ = {})
        : lire(std::move(lire_)), ecrire(std::move(ecrire_))
    {
    }

    // The presence of a writer is itself the read-only flag, so the two cannot disagree.
    bool isReadOnly() const override { return !ecrire; }
    juce::String getCurrentValueAsString() const override { return lire(); }
    void setValueAsString(const juce::String& t) override
    {
        // Calling an empty std::function would throw std::bad_function_call.
        if (ecrire) ecrire(t);
    }

  private:
    std::function<juce::String()> lire;
    std::function<void(const juce::String&)> ecrire;
};

// The checked state is obtained through a virtual method, which is why the switch needs a subclass
// while the other controls use AccessibilityHandler directly.
class AccesInterrupteur : public AccessibilityHandler
{
  public:
    // The lambdas capture the parameter because the base class is built before the member
    // interrupteur is set; they refer to the control itself, so they stay valid after the
    // constructor returns. Press and toggle both flip the switch.
    explicit AccesInterrupteur(DelaiEditor::Interrupteur& i)
        : AccessibilityHandler(i, AccessibilityRole::toggleButton,
                               AccessibilityActions()
                                   .addAction(AccessibilityActionType::press, [&i] { i.basculer(); })
                                   .addAction(AccessibilityActionType::toggle, [&i] { i.basculer(); }),
                               Interfaces{std::make_unique<ValeurTexte>([&i] { return i.texteEtat(); })}),
          interrupteur(i)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Starts from the base state to keep its other flags, and marks the switch checkable even
        // when it is off.
        auto etat = AccessibilityHandler::getCurrentState().withCheckable();
        return interrupteur.allume ? etat.withChecked() : etat;
    }

  private:
    DelaiEditor::Interrupteur& interrupteur;
};
} // namespace

namespace acces
{
std::unique_ptr<AccessibilityHandler> bouton(DelaiEditor::Bouton& b)
{
    return std::make_unique<AccessibilityHandler>(
        b, AccessibilityRole::slider, AccessibilityActions(),
        AccessibilityHandler::Interfaces{std::make_unique<ValeurBouton>(b)});
}

std::unique_ptr<AccessibilityHandler> selecteur(DelaiEditor::Selecteur& s)
{
    auto valeur = std::make_unique<ValeurTexte>(
        [&s] { return s.texteChoix(); },
        [&s](const juce::String& t)
        {
            // Surrounding spaces and letter case are ignored; a text that matches no option leaves
            // the choice as it was.
            for (int i = 0; i < static_cast<int>(s.options.size()); ++i)
                if (t.trim().equalsIgnoreCase(juce::String::fromUTF8(s.options[static_cast<std::size_t>(i)])))
                    s.choisir(i);
        });
    // Pressing wraps round: with three options, index 2 gives (2 + 1) % 3 = 0. The option list
    // must not be empty, as its size is the divisor.
    return std::make_unique<AccessibilityHandler>(
        s, AccessibilityRole::comboBox,
        AccessibilityActions().addAction(AccessibilityActionType::press, [&s]
                                         { s.choisir((s.choix + 1) % static_cast<int>(s.options.size())); }),
        AccessibilityHandler::Interfaces{std::move(valeur)});
}

std::unique_ptr<AccessibilityHandler> interrupteur(DelaiEditor::Interrupteur& i)
{
    return std::make_unique<AccesInterrupteur>(i);
}

std::unique_ptr<AccessibilityHandler> boutonAuto(DelaiEditor::BoutonAuto& b)
{
    return std::make_unique<AccessibilityHandler>(
        b, AccessibilityRole::button,
        AccessibilityActions().addAction(AccessibilityActionType::press, [&b] { b.appuyer(); }),
        AccessibilityHandler::Interfaces{std::make_unique<ValeurTexte>([&b] { return b.libelle; })});
}
} // namespace acces
