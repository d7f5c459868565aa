#pragma once

// Counts heap allocations and mutex locks made by the current thread while a `Compteur` is alive.
// The global operator new/delete and pthread_mutex_lock are replaced in CompteAllocations.cpp,
// which every test executable links. Used to prove that the audio path neither allocates nor locks.

namespace compte
{
// False in ThreadSanitizer builds, whose runtime owns operator new: nothing is counted there.
#if defined(VASTELO_SANITIZER_THREAD)
inline constexpr bool COMPTE = false;
#else
inline constexpr bool COMPTE = true;
#endif

struct Resultat
{
    long allocations = 0;
    long verrous = 0;
};

class Compteur
{
  public:
    Compteur() noexcept;
    ~Compteur();
    Compteur(const Compteur&) = delete;
    Compteur& operator=(const Compteur&) = delete;

    // What was counted on this thread since construction.
    Resultat lire() const noexcept;
    long allocations() const noexcept { return lire().allocations; }
    long verrous() const noexcept { return lire().verrous; }

  private:
    Resultat depart;
    bool etaitActif;
};
} // namespace compte
