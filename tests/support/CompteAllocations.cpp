#include "CompteAllocations.h"

#include <cstdlib>
#include <new>
#if defined(__linux__)
#include <dlfcn.h>
#include <pthread.h>
#endif
#if defined(_WIN32)
#include <malloc.h>
#endif

namespace
{
// Plain thread-locals with constant initialisation: reading them never allocates.
thread_local bool actif = false;
thread_local long nbAllocations = 0;
thread_local long nbVerrous = 0;

#if !defined(VASTELO_SANITIZER_THREAD)
void* allouer(std::size_t taille)
{
    if (actif) ++nbAllocations;
    if (taille == 0) taille = 1;
    return std::malloc(taille);
}

void* allouerAligne(std::size_t taille, std::size_t alignement)
{
    if (actif) ++nbAllocations;
    if (taille == 0) taille = alignement;
#if defined(_WIN32)
    return _aligned_malloc(taille, alignement);
#else
    void* p = nullptr;
    if (posix_memalign(&p, alignement < sizeof(void*) ? sizeof(void*) : alignement, taille) != 0)
        return nullptr;
    return p;
#endif
}

// Windows keeps aligned blocks apart: they go back through their own function.
void libererAligne(void* p) noexcept
{
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}
#endif
} // namespace

namespace compte
{
Compteur::Compteur() noexcept : depart{nbAllocations, nbVerrous}, etaitActif(actif)
{
    actif = true;
}

Compteur::~Compteur()
{
    actif = etaitActif;
}

Resultat Compteur::lire() const noexcept
{
    return {nbAllocations - depart.allocations, nbVerrous - depart.verrous};
}
} // namespace compte

// ThreadSanitizer's runtime defines these operators itself: there the counter counts nothing, and
// the allocation checks are left to the ordinary and AddressSanitizer builds.
#if !defined(VASTELO_SANITIZER_THREAD)
void* operator new(std::size_t n)
{
    if (void* p = allouer(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    if (void* p = allouer(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return allouer(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return allouer(n);
}
void* operator new(std::size_t n, std::align_val_t a)
{
    if (void* p = allouerAligne(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a)
{
    if (void* p = allouerAligne(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    libererAligne(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    libererAligne(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    libererAligne(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    libererAligne(p);
}

#endif

// Mutex locks: interposed in the executable, forwarded to the C library (Linux only, see
// COMPTE_VERROUS). Left out under the sanitizers, whose runtimes intercept these functions themselves.
#if !defined(VASTELO_SANITIZER) && defined(__linux__)
namespace
{
template <typename Fonction> Fonction suivante(const char* nom)
{
    return reinterpret_cast<Fonction>(dlsym(RTLD_NEXT, nom));
}

using FonctionVerrou = int (*)(pthread_mutex_t*);
FonctionVerrou verrouReel = nullptr;
FonctionVerrou essaiReel = nullptr;

__attribute__((constructor)) void resoudreVerrous()
{
    verrouReel = suivante<FonctionVerrou>("pthread_mutex_lock");
    essaiReel = suivante<FonctionVerrou>("pthread_mutex_trylock");
}
} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* m)
{
    if (verrouReel == nullptr) resoudreVerrous();
    if (actif) ++nbVerrous;
    return verrouReel(m);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* m)
{
    if (essaiReel == nullptr) resoudreVerrous();
    if (actif) ++nbVerrous;
    return essaiReel(m);
}
#endif
