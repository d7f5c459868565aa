#include "CompteAllocations.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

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
    void* p = nullptr;
    if (posix_memalign(&p, alignement < sizeof(void*) ? sizeof(void*) : alignement, taille) != 0)
        return nullptr;
    return p;
}
#endif

template <typename Fonction> Fonction suivante(const char* nom)
{
    return reinterpret_cast<Fonction>(dlsym(RTLD_NEXT, nom));
}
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
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

#endif

// Mutex locks: interposed in the executable, forwarded to the C library. Left out under the
// sanitizers, whose runtimes intercept these functions themselves.
#if !defined(VASTELO_SANITIZER)
namespace
{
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
