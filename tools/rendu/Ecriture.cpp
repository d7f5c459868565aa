// Writing the rendered file so that nothing is ever lost: the WAV goes to a temporary file beside the
// target, and replaces the target (one rename) only once it is whole: header written, last bytes
// flushed to the disk, its size checked. A full disk or a folder that refuses the file leaves the old
// file as it was and says why. The temporary file has the old file's permissions before it holds a
// byte, so that what a crash leaves behind is never readable by more people than the old file. A
// target that is not a regular file is never deleted or replaced: a folder is refused, a device or a
// pipe (/dev/null, /dev/stdout) is written through.

#include "Rendu.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rendu
{
namespace
{
namespace fs = std::filesystem;

fs::path cheminDe(const juce::File& f)
{
    return fs::path(reinterpret_cast<const char8_t*>(f.getFullPathName().toRawUTF8()));
}

juce::File fichierDe(const fs::path& p)
{
    const auto u = p.u8string();
    return juce::File(
        juce::String::fromUTF8(reinterpret_cast<const char*>(u.data()), static_cast<int>(u.size())));
}

// What a WAV writer's stream reports back once the writer (which deletes its stream) is gone.
struct Bilan
{
    bool echec = false;
    juce::int64 fin = 0; // the furthest byte written: the file's size once complete
};

// Hands everything to a stream the writer does not own, so that the last flush, and its errors, stay
// ours: a format writer deletes its stream, and a file stream's destructor drops the errors of the
// bytes it still held.
class Relais final : public juce::OutputStream
{
  public:
    Relais(juce::OutputStream& s, Bilan& b) : flux(s), bilan(b) {}

    bool write(const void* donnees, size_t n) override
    {
        const bool ok = flux.write(donnees, n);
        bilan.echec = bilan.echec || !ok;
        bilan.fin = std::max(bilan.fin, flux.getPosition());
        return ok;
    }
    void flush() override {} // the caller flushes once the header is written
    juce::int64 getPosition() override { return flux.getPosition(); }
    bool setPosition(juce::int64 position) override
    {
        const bool ok = flux.setPosition(position);
        bilan.echec = bilan.echec || !ok;
        return ok;
    }

  private:
    juce::OutputStream& flux;
    Bilan& bilan;
};

// The sound as a 24-bit WAV into `flux`. On return the writer is gone: the header carries the final
// sizes. False when the writer could not be made or a write failed.
bool ecrireWav(juce::OutputStream& flux, const juce::AudioBuffer<float>& son, double frequence, Bilan& bilan)
{
    auto relais = std::make_unique<Relais>(flux, bilan);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> ecrivain(
        wav.createWriterFor(relais.get(), frequence, static_cast<unsigned>(son.getNumChannels()), 24, {}, 0));
    if (ecrivain == nullptr) return false;
    relais.release(); // the writer owns it now
    const bool ok = ecrivain->writeFromAudioSampleBuffer(son, 0, son.getNumSamples());
    ecrivain.reset(); // rewrites the header with the sizes
    return ok && !bilan.echec;
}

// Why a write failed, in words, from the system's message for the error (the file streams report
// strerror's text) and, when no message says it, the room left on the volume.
juce::String raison(const juce::Result& etat, const juce::File& dossier, juce::int64 besoin)
{
    const auto message = etat.getErrorMessage();
    auto est = [&message](int code)
    { return message.isNotEmpty() && message == juce::String(std::strerror(code)); };
    auto mo = [](juce::int64 octets)
    { return juce::String(static_cast<double>(octets) / 1048576.0, 1).replaceCharacter('.', ',') + " Mo"; };
#ifdef EDQUOT // a quota: not every system has one
    const bool quota = est(EDQUOT);
#else
    const bool quota = false;
#endif
    if (est(ENOSPC) || quota || (message.isEmpty() && dossier.getBytesFreeOnVolume() < besoin))
        return "plus de place sur le disque (" + mo(besoin) + juce::String::fromUTF8(" à écrire, ") +
               mo(dossier.getBytesFreeOnVolume()) + " libres)";
    if (est(EROFS)) return juce::String::fromUTF8("le disque n'accepte pas l'écriture (lecture seule)");
    if (est(EACCES) || est(EPERM))
        return juce::String::fromUTF8("le dossier ") + dossier.getFullPathName() +
               juce::String::fromUTF8(" refuse l'écriture");
    return juce::String::fromUTF8("erreur d'écriture sur le disque");
}

// A device, a pipe or anything else that is not a regular file: the whole WAV is made in memory (its
// header needs the final sizes, and a pipe cannot go back), then written through as it is.
bool ecrireAuTravers(const juce::File& f, const juce::AudioBuffer<float>& son, double frequence,
                     juce::String& erreur)
{
    juce::MemoryOutputStream memoire;
    Bilan bilan;
    bool ok = ecrireWav(memoire, son, frequence, bilan);
    if (ok)
    {
        // Opening truncates a regular file only, and this is none: nothing is deleted.
        std::ofstream sortie(cheminDe(f), std::ios::binary);
        sortie.write(static_cast<const char*>(memoire.getData()),
                     static_cast<std::streamsize>(memoire.getDataSize()));
        sortie.flush();
        sortie.close();
        ok = !sortie.fail();
    }
    if (!ok) erreur = juce::String::fromUTF8("impossible d'écrire sur ") + f.getFullPathName();
    return ok;
}
} // namespace

bool ecrire(const juce::File& f, const juce::AudioBuffer<float>& son, double frequence, juce::String& erreur)
{
    const auto prefixe = juce::String::fromUTF8("impossible d'écrire ") + f.getFullPathName() + " : ";
    std::error_code ec;
    const auto etat = fs::status(cheminDe(f), ec); // through links
    if (fs::is_directory(etat))
    {
        erreur = prefixe + juce::String::fromUTF8("c'est un dossier ; donnez le nom du fichier à écrire");
        return false;
    }
    const bool existe = fs::exists(etat);
    if (existe && !fs::is_regular_file(etat)) return ecrireAuTravers(f, son, frequence, erreur);

    // A link to a file: the file it leads to is replaced, the link stays.
    juce::File cible = f;
    if (existe && fs::is_symlink(fs::symlink_status(cheminDe(f), ec)))
    {
        const auto reel = fs::canonical(cheminDe(f), ec);
        if (!ec) cible = fichierDe(reel);
    }
    const auto dossier = cible.getParentDirectory();
    if (const auto cree = dossier.createDirectory(); cree.failed())
    {
        erreur = prefixe + juce::String::fromUTF8("le dossier ") + dossier.getFullPathName() +
                 juce::String::fromUTF8(" n'a pas pu être créé");
        return false;
    }
    const auto ancien =
        existe ? juce::String::fromUTF8(" ; le fichier existant n'a pas été touché") : juce::String();

    // The whole file's size, for the message when the disk is full: 3 bytes a sample and a header.
    const auto besoin = static_cast<juce::int64>(son.getNumSamples()) * son.getNumChannels() * 3 + 128;
    juce::TemporaryFile temporaire(cible, juce::TemporaryFile::useHiddenFile); // deleted unless it replaced
    bool ok = false;
    juce::Result etatFlux = juce::Result::ok();
    Bilan bilan;
#if !defined(_WIN32)
    // Made here, empty, before the file stream opens it (the stream would make it 0644 less the
    // umask): readable by its owner alone when it is to replace a file, which gives it the old
    // file's permissions below; 0644 less the umask when the file is new, as the stream makes its
    // files. (On Windows a new file takes its folder's access rules.)
    if (const int fd = ::open(temporaire.getFile().getFullPathName().toRawUTF8(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existe ? 0600 : 0644);
        fd >= 0)
        ::close(fd);
    else
        etatFlux = juce::Result::fail(std::strerror(errno));
#endif
    if (etatFlux.wasOk())
    {
        juce::FileOutputStream flux(temporaire.getFile());
        if (flux.openedOk())
        {
            // The old file's permissions, before the first byte (the stream, open already, may
            // write whatever they say).
            if (existe)
                fs::permissions(cheminDe(temporaire.getFile()), fs::status(cheminDe(cible), ec).permissions(),
                                ec);
            ok = ecrireWav(flux, son, frequence, bilan);
            flux.flush(); // the last buffered bytes, then down to the disk (fsync)
        }
        etatFlux = flux.getStatus();
        ok = ok && etatFlux.wasOk();
    } // closed
    // What is on the disk is what was written: a write cut short by a full disk shows here too.
    ok = ok && temporaire.getFile().getSize() == bilan.fin;
    if (!ok)
    {
        temporaire.deleteTemporaryFile(); // before measuring the room left
        erreur = prefixe + raison(etatFlux, dossier, besoin) + ancien;
        return false;
    }

    if (!temporaire.overwriteTargetFileWithTemporary())
    {
        erreur = prefixe + juce::String::fromUTF8("le fichier n'a pas pu être remplacé") + ancien;
        return false;
    }
    return true;
}
} // namespace rendu
