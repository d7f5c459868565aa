// vastelo-rendu's output file, run as a program: a file is replaced only once the new one is whole, a
// failed write says why in French, exits non-zero and leaves the old file as it was, and a target that
// is not a regular file (a device, a folder) is never deleted or replaced.
//
// Devices are made here with mknod (copies of /dev/null and /dev/full), a full or read-only disk is a
// tmpfs of a few KiB mounted here, and a folder that refuses writing is one the renderer, run as
// `nobody`, may not write in: all need root, and the cases that need them are skipped without it.

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
constexpr double FS = 48000.0;

struct Resultat
{
    int code = -1;
    juce::String sortie; // standard output and error
};

// Runs the renderer, as the user `nobody` when `autreUtilisateur` (root may write anywhere).
Resultat rendre(const juce::File& entree, const juce::String& cible, bool autreUtilisateur)
{
    juce::ChildProcess p;
    Resultat r;
    // Feedback 0: a short echo tail, a file of about 160 KiB.
    juce::StringArray commande;
    if (autreUtilisateur)
        commande.addArray({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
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
};

TEST(RenduEcriture, UnFichierNEstRemplaceQuUneFoisLeNouveauComplet)
{
    // Half a second of a tone, mono.
    const juce::TemporaryFile source(".wav");
    {
        juce::AudioBuffer<float> son(1, 24000);
        for (int i = 0; i < son.getNumSamples(); ++i)
            son.setSample(0, i, 0.3f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * i / FS)));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w(
            wav.createWriterFor(new juce::FileOutputStream(source.getFile()), FS, 1, 16, {}, 0));
        ASSERT_TRUE(w != nullptr && w->writeFromAudioSampleBuffer(son, 0, son.getNumSamples()));
    }
    const juce::String ANCIEN = "ancien contenu, a garder";

    struct Cas
    {
        const char* nom;
        // Prepares the folder and returns the target, or an empty string to skip the case.
        std::function<juce::String(Dossier&)> preparer;
        bool reussit;
        const char* message; // in the output on failure
        // After the run: what must hold of the folder and the target.
        std::function<void(Dossier&, const juce::File&)> verifier;
        bool autreUtilisateur = false; // run as `nobody`
    };
    auto ancienGarde = [ANCIEN](Dossier&, const juce::File& f)
    { EXPECT_EQ(f.loadFileAsString(), ANCIEN) << "the old file was touched"; };
    auto seulFichier = [](Dossier& d, const juce::File& f)
    {
        EXPECT_GT(imagesWav(f), 24000) << "not a whole WAV";
        EXPECT_EQ(d.d.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
            << "something was left beside the file";
    };
    auto peripherique = [](const char* nom, int mineur)
    {
        return [nom, mineur](Dossier& d) -> juce::String
        {
            const auto f = d.d.getChildFile(nom);
            return mknod(f.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev(1, mineur)) == 0
                       ? f.getFullPathName()
                       : juce::String();
        };
    };
    const Cas cas[] = {
        {"a new file in a new folder",
         [](Dossier& d) { return d.d.getChildFile("neuf/sortie.wav").getFullPathName(); }, true, "",
         [](Dossier& d, const juce::File& f)
         {
             EXPECT_GT(imagesWav(f), 24000);
             EXPECT_EQ(f.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"),
                       1);
             EXPECT_TRUE(d.d.isDirectory());
         }},
        {"an existing file, replaced with its permissions",
         [ANCIEN](Dossier& d)
         {
             const auto f = d.d.getChildFile("sortie.wav");
             f.replaceWithText(ANCIEN);
             chmod(f.getFullPathName().toRawUTF8(), 0640);
             return f.getFullPathName();
         },
         true, "",
         [seulFichier](Dossier& d, const juce::File& f)
         {
             seulFichier(d, f);
             struct stat s
             {
             };
             stat(f.getFullPathName().toRawUTF8(), &s);
             EXPECT_EQ(s.st_mode & 0777, 0640u);
         }},
        {"a link to a file: the file is replaced, the link stays",
         [ANCIEN](Dossier& d)
         {
             const auto f = d.d.getChildFile("vrai.wav");
             f.replaceWithText(ANCIEN);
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
        {"a device that takes everything (/dev/null's kind)", peripherique("nul", 3), true, "",
         [](Dossier&, const juce::File& f) { EXPECT_TRUE(estPeripherique(f)) << "the device was replaced"; }},
        {"a device that is always full (/dev/full's kind)", peripherique("plein", 7), false,
         "impossible d'écrire sur",
         [](Dossier&, const juce::File& f) { EXPECT_TRUE(estPeripherique(f)) << "the device was replaced"; }},
        {"a folder",
         [](Dossier& d)
         {
             d.d.getChildFile("dossier/garde.txt").create();
             return d.d.getChildFile("dossier").getFullPathName();
         },
         false, "c'est un dossier",
         [](Dossier&, const juce::File& f) { EXPECT_TRUE(f.getChildFile("garde.txt").existsAsFile()); }},
        {"a full disk",
         [ANCIEN](Dossier& d)
         {
             if (!d.monter(24)) return juce::String();
             const auto f = d.d.getChildFile("sortie.wav");
             f.replaceWithText(ANCIEN);
             return f.getFullPathName();
         },
         false, "plus de place sur le disque",
         [ancienGarde](Dossier& d, const juce::File& f)
         {
             ancienGarde(d, f);
             EXPECT_EQ(d.d.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
                 << "a temporary file was left";
         }},
        {"a read-only disk",
         [ANCIEN](Dossier& d)
         {
             if (!d.monter(256)) return juce::String();
             const auto f = d.d.getChildFile("sortie.wav");
             f.replaceWithText(ANCIEN);
             return d.lectureSeule() ? f.getFullPathName() : juce::String();
         },
         false, "lecture seule", ancienGarde},
        {"a folder that refuses writing",
         [ANCIEN](Dossier& d)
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
         [ancienGarde](Dossier& d, const juce::File& f)
         {
             ancienGarde(d, f);
             EXPECT_EQ(f.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"),
                       1);
         },
         true},
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE(c.nom);
        Dossier d;
        const auto cible = c.preparer(d);
        if (cible.isEmpty())
        {
            std::printf("skipped (needs root to make devices or mount a disk): %s\n", c.nom);
            continue;
        }
        const auto r = rendre(source.getFile(), cible, c.autreUtilisateur);
        std::printf("%s: exit %d, %s\n", c.nom, r.code, r.sortie.trim().toRawUTF8());
        if (c.reussit)
            EXPECT_EQ(r.code, 0) << r.sortie;
        else
        {
            EXPECT_NE(r.code, 0) << r.sortie;
            EXPECT_TRUE(r.sortie.contains(juce::String::fromUTF8(c.message))) << r.sortie;
        }
        c.verifier(d, juce::File(cible));
    }
}
} // namespace
