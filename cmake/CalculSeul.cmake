# The auto-setting's analysis and calculation without the plug-in: listening analysis, track-name
# classification, settings calculation, engine simulation and summaries, on the framework's core
# and audio-basics modules only (juce::String, juce::AudioBuffer; no GUI, no audio device, no
# plug-in client). This is what the arm64 cross build checks beside the engine.
#
# `vastelo_calcul` compiles the two modules once; its consumers see their headers through the
# library's include directories, as the plug-in library's consumers do (vastelo_lier).

set(_dossier ${CMAKE_SOURCE_DIR}/source/autosetting)
set(_sources_calcul ${_dossier}/Ecoute.cpp ${_dossier}/MixAuto.cpp ${_dossier}/Calcul.cpp
                    ${_dossier}/Resume.cpp ${_dossier}/Simulation.cpp)

add_library(vastelo_calcul STATIC ${_sources_calcul})
target_include_directories(vastelo_calcul PUBLIC ${_dossier})
target_link_libraries(vastelo_calcul
    PRIVATE
        juce::juce_core
        juce::juce_audio_basics
    PUBLIC
        vastelo_engine
        juce::juce_recommended_config_flags)
target_compile_definitions(vastelo_calcul PUBLIC
    # No generated project header: the modules' options are these definitions.
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1
    $<IF:$<CONFIG:Debug>,DEBUG=1,NDEBUG=1>)
target_compile_options(vastelo_calcul PRIVATE ${VASTELO_F}-fno-math-errno)

get_target_property(_avertissements vastelo_avertissements INTERFACE_COMPILE_OPTIONS)
set_source_files_properties(${_sources_calcul} PROPERTIES COMPILE_OPTIONS "${_avertissements}")
