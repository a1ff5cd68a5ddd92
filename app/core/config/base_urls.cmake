# The production rule for the service addresses of an env file: a production build
# (NAVRO_ENV=prod or ENVIRONMENT "production") names only https base URLs, so nothing the
# application sends (tokens, codes, the user's data) can travel in clear because of a typo in the
# configuration. Empty values mean "not supplied" and pass. The local streaming address
# (defaults.LOCAL_STREAMING_API_BASE_URL) is the user's own machine and is not checked; the
# redirect URIs are where the browser returns, not where the application sends requests.
#
# navro_env_check_https(<env name> <env json> <environment value>) stops the configure step with
# the offending key and value.
#
# Script mode (used by the tests) runs the rule on one file:
#   cmake -DNAVRO_ENV_NAME=<name> -DNAVRO_ENV_FILE=<json> -P base_urls.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.25)
endif()

set(navro_env_https_keys
  BASE_URL STREAMING_API_BASE_URL STREAMING_GOLANG_FALLBACK_URL OTA_UPDATE_BASE_URL
  OAUTH_BASE_URL OAUTH_BASE_URL_DEV)
set(navro_env_https_defaults
  DEVELOPMENT_API_BASE_URL STREAMING_FALLBACK_BASE_URL DEVELOPMENT_OAUTH_BASE_URL
  STAGING_OAUTH_BASE_URL)

function(navro_env_check_https env_name env_json environment)
  if(NOT (env_name STREQUAL "prod" OR environment STREQUAL "production"))
    return()
  endif()
  set(label "env/${env_name}.json")
  foreach(key IN LISTS navro_env_https_keys navro_env_https_defaults)
    if(key IN_LIST navro_env_https_defaults)
      set(path defaults ${key})
      set(name "defaults.${key}")
    else()
      set(path ${key})
      set(name "${key}")
    endif()
    string(JSON value ERROR_VARIABLE missing GET "${env_json}" ${path})
    if(missing OR value STREQUAL "")
      continue()
    endif()
    if(NOT value MATCHES "^https://[^/?#]")
      message(FATAL_ERROR
        "${label}: ${name} is \"${value}\"; a production build names https base URLs only")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(READ "${NAVRO_ENV_FILE}" script_json)
  string(JSON script_environment ERROR_VARIABLE no_environment GET "${script_json}" ENVIRONMENT)
  if(no_environment)
    set(script_environment "")
  endif()
  navro_env_check_https("${NAVRO_ENV_NAME}" "${script_json}" "${script_environment}")
endif()
