# The plug-in and its shared library.
#
# `Vastelo` is the framework's "shared code" static library: the framework modules, the processor,
# the link, the auto-setting and the editor, compiled once. The format wrappers (VST3, Standalone;
# LV2 on Linux; AU on macOS) link it, and so do the tests, the benchmarks and the tools, so nothing
# is compiled twice.

# The Audio Unit (version 2) on macOS, LV2 on Linux, VST3 and the standalone application everywhere.
set(_formats VST3 Standalone)
if(APPLE)
    list(APPEND _formats AU)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND _formats LV2)
endif()

# Identity. The Audio Unit is an effect ('aufx'), subtype 'Vstl', manufacturer 'Korv' (validated
# with `auval -v aufx Vstl Korv`), its factory function VasteloAUFactory; the buses (one input, one
# output, mono/mono or stereo/stereo), no MIDI and zero latency come from DelaiProcessor.
juce_add_plugin(Vastelo
    PRODUCT_NAME "Vastelo"
    COMPANY_NAME "Korvane"
    BUNDLE_ID "fr.korvane.vastelo"
    DESCRIPTION "Echo synchronised on the song tempo, for voices and leads"
    PLUGIN_MANUFACTURER_CODE Korv
    PLUGIN_CODE Vstl
    FORMATS ${_formats}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Delay
    AU_MAIN_TYPE kAudioUnitType_Effect
    AU_EXPORT_PREFIX VasteloAU
    LV2URI "https://korvane.fr/lv2/vastelo")

# The framework's VST3 wrapper never marks a choice as a list parameter: compile a mended copy of it
# (see the script for what changes and why).
if(TARGET Vastelo_VST3)
    include(${CMAKE_SOURCE_DIR}/cmake/CorrigerVST3.cmake)
endif()

# The framework's LV2 helper writes the choice parameters' scale points normalised while their
# range is in item indices; set them to the indices once the bundle's Turtle files exist (this
# command runs after the helper's own POST_BUILD step).
if(TARGET Vastelo_LV2)
    add_custom_command(TARGET Vastelo_LV2 POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DTTL=$<TARGET_FILE_DIR:Vastelo_LV2>/dsp.ttl
                -P ${CMAKE_SOURCE_DIR}/cmake/CorrigerLV2.cmake
        VERBATIM)
endif()

# What the plug-in binaries export on Linux: their format's entry points alone, which the wrapper
# compiles into the module itself. Everything linked in from static archives (the framework and our
# code in the shared code target, the engine) stays inside, the standard library's template copies
# the compiler left visible included (a std::map on one of the framework's enums was exported), so
# that two builds of the plug-in in one host never bind to each other's code. Checked on the built
# binaries by tests/hosts (CopiePrivee).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    foreach(cible Vastelo_VST3 Vastelo_LV2)
        if(TARGET ${cible})
            target_link_options(${cible} PRIVATE "-Wl,--exclude-libs,ALL")
        endif()
    endforeach()
endif()

# The factory presets in each format's own preset files, written by tools/presets from the
# plug-in's own state writer once the plug-in is built: pset:Preset entries inside the LV2 bundle
# (after the Turtle fix above), .vstpreset files written by the built VST3 itself through the VST3
# SDK's preset file code (installed by scripts/installer.sh into ~/.vst3/presets/Korvane/Vastelo)
# and, on macOS, .aupreset files for the user's Audio Presets folder. A cross build cannot run its
# own tool on the build machine: the files are the same bytes on every platform, and
# scripts/windows.sh takes the Linux build's.
set(VASTELO_PRESETS_DIR ${CMAKE_BINARY_DIR}/presets)
if(NOT CMAKE_CROSSCOMPILING)
    if(TARGET Vastelo_LV2)
        add_custom_command(TARGET Vastelo_LV2 POST_BUILD
            COMMAND $<TARGET_FILE:vastelo-presets> --lv2 $<TARGET_FILE_DIR:Vastelo_LV2>
            VERBATIM)
    endif()
    if(TARGET Vastelo_VST3)
        add_custom_command(TARGET Vastelo_VST3 POST_BUILD
            COMMAND $<TARGET_FILE:vastelo-presets> --vst3 ${VASTELO_PRESETS_DIR}/VST3
                    --module-vst3 $<TARGET_FILE:Vastelo_VST3>
            VERBATIM)
    endif()
    if(APPLE AND TARGET Vastelo_AU)
        add_custom_command(TARGET Vastelo_AU POST_BUILD
            COMMAND $<TARGET_FILE:vastelo-presets> --au ${VASTELO_PRESETS_DIR}/AU
            VERBATIM)
    endif()
endif()

file(GLOB _sources_plugin CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/source/processor/*.cpp
    ${CMAKE_SOURCE_DIR}/source/autosetting/*.cpp
    ${CMAKE_SOURCE_DIR}/source/link/*.cpp
    ${CMAKE_SOURCE_DIR}/source/presets/*.cpp
    ${CMAKE_SOURCE_DIR}/source/editor/*.cpp)
# Development convenience: leave some source folders out of a build (e.g. while another folder
# is half-written). Never used by the scripts or CI.
set(VASTELO_EXCLURE "" CACHE STRING "Source folders (processor, autosetting, link, presets, editor) left out of the library")
foreach(dossier IN LISTS VASTELO_EXCLURE)
    list(FILTER _sources_plugin EXCLUDE REGEX "/source/${dossier}/")
endforeach()
target_sources(Vastelo PRIVATE ${_sources_plugin})

# The decor picture, compiled in as a byte array (see resources/).
include(${CMAKE_SOURCE_DIR}/cmake/Ressources.cmake)

target_include_directories(Vastelo PUBLIC
    ${CMAKE_SOURCE_DIR}/source/processor
    ${CMAKE_SOURCE_DIR}/source/autosetting
    ${CMAKE_SOURCE_DIR}/source/link
    ${CMAKE_SOURCE_DIR}/source/presets
    ${CMAKE_SOURCE_DIR}/source/editor)

target_compile_definitions(Vastelo
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        # The project is GPLv3, the framework's licence here, which lets us drop the splash mark.
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_FLAC=$<BOOL:${VASTELO_CODECS}>
        JUCE_USE_OGGVORBIS=$<BOOL:${VASTELO_CODECS}>
        JUCE_MODAL_LOOPS_PERMITTED=1
        # Debian's framework defines the LV2 URI as the bare product name before the generated
        # defines are read, which gives the bundle a file:// URI: we set our own, stable one.
        JucePlugin_LV2URI="https://korvane.fr/lv2/vastelo")

target_link_libraries(Vastelo
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_basics
        juce::juce_dsp
        $<$<BOOL:${VASTELO_CODECS_SYSTEME}>:PkgConfig::CODECS>
        juce::juce_recommended_warning_flags
    PUBLIC
        vastelo_engine
        juce::juce_recommended_config_flags)

# Our own sources get the project's warnings (the framework's modules keep their own).
get_target_property(_avertissements vastelo_avertissements INTERFACE_COMPILE_OPTIONS)
set_source_files_properties(${_sources_plugin} PROPERTIES COMPILE_OPTIONS "${_avertissements}")

target_compile_options(Vastelo PRIVATE ${VASTELO_F}-fno-math-errno)

# Consumers other than the format wrappers (tests, tools, benchmarks) see the module headers the
# same way the wrappers do: through the library's own include directories.
function(vastelo_lier cible)
    target_link_libraries(${cible} PRIVATE Vastelo vastelo_avertissements)
    target_include_directories(${cible} SYSTEM PRIVATE $<TARGET_PROPERTY:Vastelo,INCLUDE_DIRECTORIES>)
endfunction()

# The standalone application (source/standalone): the framework's plug-in window under an
# application of our own (first device, settings file, clean quit on signals).
#
# JACK: the framework's JACK device type lives entirely in the audio devices module's translation
# unit and loads libjack at run time (dlopen of libjack.so.0: Debian's libjack-jackd2-0, or
# PipeWire's JACK layer); only the headers (libjack-jackd2-dev) are needed to build. Turning it on
# for that one file of the library keeps every other object, and the plug-in formats, unchanged.
# (Linux only: elsewhere the framework would need JACK's headers for a server users seldom run.)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set_source_files_properties(${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp
        PROPERTIES COMPILE_DEFINITIONS JUCE_JACK=1)
endif()
if(TARGET Vastelo_Standalone)
    file(GLOB _sources_autonome CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/source/standalone/*.cpp)
    target_sources(Vastelo_Standalone PRIVATE ${_sources_autonome})
    target_compile_definitions(Vastelo_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
    # The module headers as system headers, so that our files get the project's warnings alone.
    target_include_directories(Vastelo_Standalone SYSTEM PRIVATE $<TARGET_PROPERTY:Vastelo,INCLUDE_DIRECTORIES>)
    set_source_files_properties(${_sources_autonome} PROPERTIES COMPILE_OPTIONS "${_avertissements}")
endif()
