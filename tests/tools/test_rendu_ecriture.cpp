// vastelo-rendu's output file, run as a program: a file is replaced only once the new one is whole, a
// failed write says why in French, exits non-zero and leaves the old file as it was, a write cut short
// leaves nothing more readable than the target, and a target that is not a regular file (a device, a
// folder) is never deleted or replaced.
//
// Devices are made here with mknod (copies of /dev/null and /dev/full), a full or read-only disk is a
// tmpfs of a few KiB mounted here, and a folder that refuses writing is one the renderer, run as
// `nobody`, may not write in: all need root, and the cases that need them are reported as skipped
// without it. A write cut short is the renderer killed by strace.

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
constexpr double FS = 48000.0;
const char* const ANCIEN = "ancien contenu, a garder";

struct Resultat
{
    int code = -1;
    juce::String sortie; // standard output and error
};

// Runs the renderer, as the user `nobody` when `autreUtilisateur` (root may write anywhere). When
// `interrompre`, it runs under strace, which kills it (SIGKILL) as it asks for its first fsync: once
// its file is written, before it is put in place, as a crash or a power cut would; the shell around
// it, with the umask of most systems, reports the kill in its exit status (128 + 9).
Resultat rendre(const juce::File& entree, const juce::String& cible, bool autreUtilisateur, bool interrompre)
{
    juce::ChildProcess p;
    Resultat r;
    juce::StringArray commande;
    if (interrompre)
        commande.addArray({"/bin/sh", "-c",
                           "umask 022; strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL "
                           "\"$0\" \"$@\""});
    if (autreUtilisateur)
        commande.addArray({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // Feedback 0: a short echo tail, a file of about 160 KiB.
    commande.addArray({VASTELO_RENDU, entree.getFullPathName(), cible, "--param", "feedback=0"});
    if (!p.start(commande)) return r;
    r.sortie = p.readAllProcessOutput();
    p.waitForProcessToFinish(60000);
    r.code = static_cast<int>(p.getExitCode());
    return r;
}

// Frames of a WAV file, -1 when it cannot be read as one.
juce::int64 imagesWav(const juce::File& f)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> lecteur(
        wav.createReaderFor(f.createInputStream().release(), true));
    return lecteur != nullptr ? lecteur->lengthInSamples : -1;
}

bool estPeripherique(const juce::File& f)
{
    struct stat s
    {
    };
    return lstat(f.getFullPathName().toRawUTF8(), &s) == 0 && S_ISCHR(s.st_mode);
}

unsigned droits(const juce::File& f)
{
    struct stat s
    {
    };
    return stat(f.getFullPathName().toRawUTF8(), &s) == 0 ? s.st_mode & 07777u : 0u;
}

std::string octal(unsigned mode)
{
    std::ostringstream s;
    s << '0' << std::oct << mode;
    return s.str();
}

// A folder of its own per case, removed at the end (unmounted first when a disk was mounted there).
struct Dossier
{
    juce::File d = juce::File::getSpecialLocation(juce::File::tempDirectory)
                       .getNonexistentChildFile("vastelo-rendu-ecriture", "", false);
    bool monte = false;

    Dossier() { d.createDirectory(); }
    ~Dossier()
    {
        if (monte) std::system(("umount " + d.getFullPathName().quoted()).toRawUTF8());
        d.deleteRecursively();
    }
    // A tmpfs of `kio` KiB over the folder; false when mounting is not allowed here.
    bool monter(int kio)
    {
        monte = std::system(("mount -t tmpfs -o size=" + juce::String(kio) + "k tmpfs " +
                             d.getFullPathName().quoted() + " 2>/dev/null")
                                .toRawUTF8()) == 0;
        return monte;
    }
    bool lectureSeule()
    {
        return std::system(("mount -o remount,ro " + d.getFullPathName().quoted()).toRawUTF8()) == 0;
    }
    // Every file in the folder but `f`.
    juce::Array<juce::File> autres(const juce::File& f) const
    {
        auto tous =
            d.findChildFiles(juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
        tous.removeFirstMatchingValue(f);
        return tous;
    }
};

struct Cas
{
    const char* nom; // the test's name
    const char* description;
    // Prepares the folder and returns the target, or an empty string when that needs root.
    std::function<juce::String(Dossier&)> preparer;
    bool reussit;
    const char* message; // in the output on failure
    // After the run: what must hold of the folder and the target.
    std::function<void(Dossier&, const juce::File&)> verifier;
    bool autreUtilisateur = false; // run as `nobody`
    bool interrompre = false;      // killed once its file is written (strace)
};

void PrintTo(const Cas& c, std::ostream* os)
{
    *os << c.description;
}

juce::String existant(Dossier& d, const char* nom, int mode)
{
    const auto f = d.d.getChildFile(nom);
    f.replaceWithText(ANCIEN);
    chmod(f.getFullPathName().toRawUTF8(), static_cast<mode_t>(mode));
    return f.getFullPathName();
}

void ancienGarde(Dossier&, const juce::File& f)
{
    EXPECT_EQ(f.loadFileAsString(), ANCIEN) << "the old file was touched";
}

void seulFichier(Dossier& d, const juce::File& f)
{
    EXPECT_GT(imagesWav(f), 24000) << "not a whole WAV";
    EXPECT_EQ(d.autres(f).size(), 0) << "something was left beside the file";
}

std::function<juce::String(Dossier&)> peripherique(const char* nom, int mineur)
{
    return [nom, mineur](Dossier& d) -> juce::String
    {
        const auto f = d.d.getChildFile(nom);
        return mknod(f.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev(1, mineur)) == 0
                   ? f.getFullPathName()
                   : juce::String();
    };
}

void peripheriqueGarde(Dossier&, const juce::File& f)
{
    EXPECT_TRUE(estPeripherique(f)) << "the device was replaced";
}

const Cas CAS[] = {
    {"NouveauFichierDansUnNouveauDossier", "a new file in a new folder",
     [](Dossier& d) { return d.d.getChildFile("neuf/sortie.wav").getFullPathName(); }, true, "",
     [](Dossier& d, const juce::File& f)
     {
         EXPECT_GT(imagesWav(f), 24000);
         EXPECT_EQ(f.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
         EXPECT_TRUE(d.d.isDirectory());
         // Under the suite's umask 002, as the framework's streams make files (0644 less the umask):
         // not writable by the group.
         EXPECT_EQ(droits(f), 0644u) << "a new file has mode " << octal(droits(f));
     }},
    {"FichierExistantRemplaceAvecSesDroits", "an existing file, replaced with its permissions",
     [](Dossier& d) { return existant(d, "sortie.wav", 0640); }, true, "",
     [](Dossier& d, const juce::File& f)
     {
         seulFichier(d, f);
         EXPECT_EQ(droits(f), 0640u);
     }},
    {"LienVersUnFichier", "a link to a file: the file is replaced, the link stays",
     [](Dossier& d)
     {
         existant(d, "vrai.wav", 0644);
         const auto lien = d.d.getChildFile("lien.wav");
         symlink("vrai.wav", lien.getFullPathName().toRawUTF8());
         return lien.getFullPathName();
     },
     true, "",
     [](Dossier& d, const juce::File& f)
     {
         EXPECT_TRUE(f.isSymbolicLink());
         EXPECT_GT(imagesWav(d.d.getChildFile("vrai.wav")), 24000);
     }},
    // A crash or a power cut in the middle of the write leaves the temporary file: it must never
    // have been readable by more people than the target it was to replace.
    {"EcritureInterrompueSansDroitsEnPlus",
     "a write cut short: the file left behind is no more readable than the target (0600)",
     [](Dossier& d) {
         return juce::File("/usr/bin/strace").existsAsFile() ? existant(d, "secret.wav", 0600)
                                                             : juce::String();
     },
     false, "",
     [](Dossier& d, const juce::File& f)
     {
         ancienGarde(d, f);
         const auto restes = d.autres(f);
         ASSERT_EQ(restes.size(), 1) << "no temporary file left by the renderer killed before its rename";
         EXPECT_EQ(droits(restes[0]), 0600u)
             << restes[0].getFileName() << " has mode " << octal(droits(restes[0])) << ", not 0600";
     },
     false, true},
    {"PeripheriqueQuiPrendTout", "a device that takes everything (/dev/null's kind)", peripherique("nul", 3),
     true, "", peripheriqueGarde},
    {"PeripheriqueToujoursPlein", "a device that is always full (/dev/full's kind)", peripherique("plein", 7),
     false, "impossible d'écrire sur", peripheriqueGarde},
    {"Dossier", "a folder",
     [](Dossier& d)
     {
         d.d.getChildFile("dossier/garde.txt").create();
         return d.d.getChildFile("dossier").getFullPathName();
     },
     false, "c'est un dossier",
     [](Dossier&, const juce::File& f) { EXPECT_TRUE(f.getChildFile("garde.txt").existsAsFile()); }},
    {"DisquePlein", "a full disk",
     [](Dossier& d) { return d.monter(24) ? existant(d, "sortie.wav", 0644) : juce::String(); }, false,
     "plus de place sur le disque",
     [](Dossier& d, const juce::File& f)
     {
         ancienGarde(d, f);
         EXPECT_EQ(d.autres(f).size(), 0) << "a temporary file was left";
     }},
    {"DisqueEnLectureSeule", "a read-only disk",
     [](Dossier& d)
     {
         if (!d.monter(256)) return juce::String();
         const auto f = existant(d, "sortie.wav", 0644);
         return d.lectureSeule() ? f : juce::String();
     },
     false, "lecture seule", ancienGarde},
    {"DossierQuiRefuseLEcriture", "a folder that refuses writing",
     [](Dossier& d)
     {
         const auto f = d.d.getChildFile("ferme/sortie.wav");
         f.getParentDirectory().createDirectory();
         f.replaceWithText(ANCIEN);
         chmod(f.getFullPathName().toRawUTF8(), 0644);
         const bool possible = geteuid() == 0 && juce::File("/usr/bin/setpriv").existsAsFile() &&
                               chmod(d.d.getFullPathName().toRawUTF8(), 0755) == 0 &&
                               chmod(f.getParentDirectory().getFullPathName().toRawUTF8(), 0555) == 0;
         return possible ? f.getFullPathName() : juce::String();
     },
     false, "refuse l'écriture",
     [](Dossier& d, const juce::File& f)
     {
         ancienGarde(d, f);
         EXPECT_EQ(f.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1);
     },
     true},
};

class RenduEcriture : public ::testing::TestWithParam<Cas>
{
  protected:
    // Half a second of a tone, mono: the input of every case.
    static void SetUpTestSuite()
    {
        // The umask of desktops with a group per user (002), inherited by the renderer: a new file
        // must still not be writable by the group (see the first case).
        umaskAvant = umask(002);
        source = std::make_unique<juce::TemporaryFile>(".wav");
        juce::AudioBuffer<float> son(1, 24000);
        for (int i = 0; i < son.getNumSamples(); ++i)
            son.setSample(0, i, 0.3f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * i / FS)));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w(
            wav.createWriterFor(new juce::FileOutputStream(source->getFile()), FS, 1, 16, {}, 0));
        ASSERT_TRUE(w != nullptr && w->writeFromAudioSampleBuffer(son, 0, son.getNumSamples()));
    }
    static void TearDownTestSuite()
    {
        source.reset();
        umask(umaskAvant);
    }

    static inline std::unique_ptr<juce::TemporaryFile> source;
    static inline mode_t umaskAvant = 022;
};

TEST_P(RenduEcriture, LAncienFichierNEstRemplaceQueParUnNouveauComplet)
{
    const auto& c = GetParam();
    Dossier d;
    const auto cible = c.preparer(d);
    if (cible.isEmpty())
        GTEST_SKIP() << "needs root (a device, a mounted disk, another user) or strace: " << c.description;
    const auto r = rendre(source->getFile(), cible, c.autreUtilisateur, c.interrompre);
    std::printf("%s: exit %d, %s\n", c.description, r.code, r.sortie.trim().toRawUTF8());
    if (c.reussit)
        EXPECT_EQ(r.code, 0) << r.sortie;
    else
    {
        EXPECT_NE(r.code, 0) << r.sortie;
        EXPECT_TRUE(r.sortie.contains(juce::String::fromUTF8(c.message))) << r.sortie;
    }
    c.verifier(d, juce::File(cible));
}

INSTANTIATE_TEST_SUITE_P(Cibles, RenduEcriture, ::testing::ValuesIn(CAS),
                         [](const ::testing::TestParamInfo<Cas>& i) { return std::string(i.param.nom); });
} // namespace
