# The help test reads the addresses the program was built with.
target_compile_definitions(tst_help PRIVATE
    PLLTUNER_SUPPORT_EMAIL="${PLLTUNER_SUPPORT_EMAIL}"
    PLLTUNER_NEWS_URL="${PLLTUNER_NEWS_URL}"
    PLLTUNER_UPDATE_URL="${PLLTUNER_UPDATE_URL}")
