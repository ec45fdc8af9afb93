# Builds the Windows installer (MSI) of a Windows build tree: installs the tree into a
# folder of its own, as the ZIP holds it (stripped), makes the MSI of that folder with
# wixl from packaging/lab-billing.wxs (which says what it installs), and adds with
# msibuild what wixl 0.101 has no element for:
#   - the Environment table, which appends the folder of the programs to the system's
#     PATH and takes it away on uninstall, and the two actions that apply it;
#   - the records folder's component made permanent, so that no uninstall removes it;
#   - the code page 936 and the Chinese names of the Start menu's folder and shortcuts.
# The parts stay in <file.msi>.parts, the installed folder in its stage/. The build tree's
# "msi" target runs this for its release; another VERSION makes another
# release of the same programs (a test's older one, to upgrade from).
# Usage: cmake -DBUILD_DIR=<Windows build tree> -DSOURCE_DIR=<the sources>
#              -DVERSION=<major.minor.patch> -DOUTPUT=<file.msi> -P msi.cmake
cmake_minimum_required(VERSION 3.25)
find_program(WIXL wixl)
find_program(MSIBUILD msibuild)
if(NOT WIXL OR NOT MSIBUILD)
  message(FATAL_ERROR "The MSI is built with wixl and msibuild, which are not found. "
                      "Debian: apt-get install wixl msitools")
endif()

foreach(path BUILD_DIR SOURCE_DIR OUTPUT)
  get_filename_component(${path} "${${path}}" ABSOLUTE)
endforeach()

# Runs a command in the folder of the MSI's parts (wixl takes a relative Source only).
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${work}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${status}\n${output}")
  endif()
endfunction()

set(work "${OUTPUT}.parts")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
file(REMOVE "${OUTPUT}")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${work}/stage" --strip)
run("${WIXL}" -a x64 -D "Version=${VERSION}" -D Stage=stage -o "${OUTPUT}"
    "${SOURCE_DIR}/packaging/lab-billing.wxs")

# Tables in msibuild's import form: the column names, their types, the table and its key.
file(WRITE "${work}/Environment.idt"
     "Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\n"
     # = set at install, - removed at uninstall, * the system's; [~] the value it had.
     "PATH\t=-*PATH\t[~];[INSTALLDIR]\tambrit30\n")
file(WRITE "${work}/_ForceCodepage.idt" "\n\n936\t_ForceCodepage\n")
set(names
  "Directory SET DefaultDir = '学生上机计费系统' WHERE Directory = 'MenuDir'"
  "Shortcut SET Name = '学生上机计费 3.0 (ambrit30)' WHERE Shortcut = 'ambrit30'"
  "Shortcut SET Name = '学生上机计费 2.0 (kettrel20)' WHERE Shortcut = 'kettrel20'"
  "Shortcut SET Name = '学生上机计费 1.0 (kettrel10)' WHERE Shortcut = 'kettrel10'"
  "Shortcut SET Name = '使用说明' WHERE Shortcut = 'readme.zh_CN'")
set(queries
  -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveEnvironmentStrings', 3300)"
  -q "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('WriteEnvironmentStrings', 5200)"
  # msidbComponentAttributesPermanent
  -q "UPDATE Component SET Attributes = 16 WHERE Component = 'RecordsFolder'")
foreach(name IN LISTS names)
  list(APPEND queries -q "UPDATE ${name}")
endforeach()
run("${MSIBUILD}" "${OUTPUT}" -i _ForceCodepage.idt -i Environment.idt
    ${queries})
