# Mends the framework's VST3 wrapper in our build: choice parameters become VST3 list parameters.
#
# Why: this framework version (7.0.5) gives a discrete parameter its step count but never the
# Vst::ParameterInfo::kIsList flag, and hosts that offer named values only for list parameters
# (Ardour's generic controls and automation lanes, for one) show our choices (Note, Rhythm, Mode)
# as bare numbers. The flag is what the VST3 SDK's own StringListParameter sets.
#
# Which parameters: discrete ones with at least one step, except booleans. A VST3 switch is a
# one-step parameter without the list flag, which hosts already draw as an on/off button (Sync).
#
# How: at configure time, the wrapper's translation unit is copied into the build folder with one
# line added after the bypass flag in the parameter's constructor; the framework's own file is
# kept out of the VST3 target, and the copy compiled instead. The framework's files are never
# edited. Configuring stops when the text to mend is not found exactly once (another framework
# version): look at the wrapper again before carrying this mend over.
#
# Used from cmake/Plugin.cmake after juce_add_plugin; needs the target Vastelo_VST3.

get_target_property(_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(_client_vst3 "${_juce_modules}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
set(_wrapper_vst3 "${_juce_modules}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
if(NOT EXISTS "${_client_vst3}" OR NOT EXISTS "${_wrapper_vst3}")
    message(FATAL_ERROR "CorrigerVST3: the framework's VST3 wrapper is not where expected "
                        "(${_client_vst3}, ${_wrapper_vst3})")
endif()

file(READ "${_wrapper_vst3}" _texte_vst3)
# The client translation unit must be the bare include of the wrapper the copy replaces.
file(READ "${_client_vst3}" _texte_client)
if(NOT _texte_client MATCHES "#include \"VST3/juce_VST3_Wrapper.cpp\"")
    message(FATAL_ERROR "CorrigerVST3: ${_client_vst3} no longer includes VST3/juce_VST3_Wrapper.cpp: "
                        "the mend of the VST3 list parameters must be looked at again")
endif()

# The anchor: the end of the parameter's flags in struct Param's constructor (the file has CRLF
# line ends: match the statement, not the line).
set(_ancre "info.flags |= Vst::ParameterInfo::kIsBypass;")
# (No ';' in the pattern: each match becomes one element of a CMake list.)
string(REGEX MATCHALL "if \\(isBypassParameter\\)[ \t\r\n]+info\\.flags \\|= Vst::ParameterInfo::kIsBypass"
       _trouves "${_texte_vst3}")
list(LENGTH _trouves _n_trouves)
if(NOT _n_trouves EQUAL 1 OR NOT _texte_vst3 MATCHES "info\\.stepCount = \\(Steinberg::int32\\) \\(numSteps > 0")
    message(FATAL_ERROR "CorrigerVST3: the text to mend in ${_wrapper_vst3} was found ${_n_trouves} "
                        "times instead of once (another framework version?): the VST3 list parameters "
                        "must be looked at again")
endif()

string(CONCAT _ajout
    "${_ancre}\n"
    "\n"
    "            // Vastelo build: a choice is a VST3 list parameter (see cmake/CorrigerVST3.cmake).\n"
    "            if (param.isDiscrete() && ! param.isBoolean() && info.stepCount > 0)\n"
    "                info.flags |= Vst::ParameterInfo::kIsList;")
string(REPLACE "${_ancre}" "${_ajout}" _texte_corrige "${_texte_vst3}")

# Written through configure_file so that an unchanged text leaves the copy (and the build) alone.
set(_copie_vst3 "${CMAKE_BINARY_DIR}/generated/vst3/juce_VST3_Wrapper.cpp")
file(WRITE "${CMAKE_BINARY_DIR}/generated/vst3/juce_VST3_Wrapper.cpp.tmp" "${_texte_corrige}")
configure_file("${CMAKE_BINARY_DIR}/generated/vst3/juce_VST3_Wrapper.cpp.tmp" "${_copie_vst3}" COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_wrapper_vst3}" "${_client_vst3}")

# The framework's translation unit stays listed but is not compiled; the copy is compiled in its
# place. Its relative includes ("../utility/…") resolve from the wrapper's own folder.
set_source_files_properties("${_client_vst3}" PROPERTIES HEADER_FILE_ONLY TRUE)
target_sources(Vastelo_VST3 PRIVATE "${_copie_vst3}")
set_source_files_properties("${_copie_vst3}" PROPERTIES
    INCLUDE_DIRECTORIES "${_juce_modules}/juce_audio_plugin_client/VST3")
