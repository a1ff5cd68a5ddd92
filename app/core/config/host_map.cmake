# The build's host map: the "host_map" object of env/<name>.json, {host: target}, where the target
# is an https origin with an optional path prefix ("https://127.0.0.1:18443/discord"). Development,
# demo and test builds use it to send the providers' fixed addresses to the local stand-in
# service. A production build carries none.
#
# navro_env_host_map(<out> <env name> <env json> <environment value>) sets <out> to the list
# "host;target;host;target..." or stops the configure step with the reason.
#
# Script mode (used by the tests) runs the same rules on one file:
#   cmake -DNAVRO_ENV_NAME=<name> -DNAVRO_ENV_FILE=<json> -DNAVRO_HOST_MAP_OUT=<file>
#         -P host_map.cmake
# writes one "host target" line per entry into NAVRO_HOST_MAP_OUT, or fails with the reason.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()

set(navro_host_pattern "^[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*$")
set(navro_target_pattern "^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~-]+)*/?$")

function(navro_env_host_map out env_name env_json environment)
  set(label "env/${env_name}.json")
  string(JSON map_type ERROR_VARIABLE missing TYPE "${env_json}" host_map)
  if(missing)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  # Production builds reach every service at its own address.
  if(env_name STREQUAL "prod" OR environment STREQUAL "production")
    message(FATAL_ERROR "${label}: a production build carries no \"host_map\"")
  endif()
  if(NOT map_type STREQUAL "OBJECT")
    message(FATAL_ERROR "${label}: \"host_map\" must be an object of host → target")
  endif()
  set(entries "")
  string(JSON count LENGTH "${env_json}" host_map)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON host MEMBER "${env_json}" host_map ${i})
      string(JSON value_type TYPE "${env_json}" host_map "${host}")
      if(NOT value_type STREQUAL "STRING")
        message(FATAL_ERROR "${label}: host_map \"${host}\" must map onto a text")
      endif()
      string(JSON target GET "${env_json}" host_map "${host}")
      if(NOT host MATCHES "${navro_host_pattern}")
        message(FATAL_ERROR "${label}: host_map key \"${host}\" is not a lower-case host name")
      endif()
      if(host IN_LIST entries)
        message(FATAL_ERROR "${label}: host_map names \"${host}\" twice")
      endif()
      if(NOT target MATCHES "${navro_target_pattern}")
        message(FATAL_ERROR
          "${label}: host_map \"${host}\" → \"${target}\" is not an https origin with an optional path prefix")
      endif()
      list(APPEND entries "${host}" "${target}")
    endforeach()
  endif()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(READ "${NAVRO_ENV_FILE}" script_json)
  string(JSON script_environment ERROR_VARIABLE no_environment GET "${script_json}" ENVIRONMENT)
  if(no_environment)
    set(script_environment "")
  endif()
  navro_env_host_map(script_entries "${NAVRO_ENV_NAME}" "${script_json}" "${script_environment}")
  set(script_text "")
  while(script_entries)
    list(POP_FRONT script_entries script_host script_target)
    string(APPEND script_text "${script_host} ${script_target}\n")
  endwhile()
  file(WRITE "${NAVRO_HOST_MAP_OUT}" "${script_text}")
endif()
