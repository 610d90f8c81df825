# Content checks: the shipped tables obey the game's rules, they are what the sources
# in Resources/data give, and the validator catches the classic mistakes.
set(gf_content_tools ${PROJECT_SOURCE_DIR}/tools)
set(gf_content_fixtures ${CMAKE_CURRENT_LIST_DIR}/../fixtures/content)

add_test(NAME content.tables_valid
  COMMAND ${Python3_EXECUTABLE} ${gf_content_tools}/validate_tables.py --full --dir ${PROJECT_SOURCE_DIR}/Resources)
add_test(NAME content.tables_match_sources
  COMMAND ${Python3_EXECUTABLE} ${gf_content_tools}/gen_tables.py --check)
# The mission content check on small made-up tables.
add_test(NAME content.missions_check
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/validate_missions_test.py)
add_test(NAME content.fixture_good
  COMMAND ${Python3_EXECUTABLE} ${gf_content_tools}/validate_tables.py --dir ${gf_content_fixtures}/good)

# Each broken fixture must fail, and fail for the reason it was built to show.
foreach(case_and_message
    "broken_recipe|job 5 \\(Baker\\): broken recipe: \"Parent 2\" names 'Astronomer', which is no job"
    "slot_missing_job|building 2 \\(Garage\\): \"Slot 2\" names 'Astronomer', which is no job"
    "job_gap|job 5: missing: job numbers must run 1..N without gaps"
    "chance_short|Tree: cumulative chances must end at 100, the last is 95"
    "spin_short|ArcadeReward: the chances must add up to 100, they add up to 90"
    "spin_unpaid|CasinoReward row 2: the prize pays nothing"
    "achievement_text|achievement 50: the text must give its target 100"
    "news_mark|NewsFeed.plist: template 2: \"XXX\" is no placeholder")
  string(FIND "${case_and_message}" "|" bar)
  string(SUBSTRING "${case_and_message}" 0 ${bar} case)
  math(EXPR start "${bar} + 1")
  string(SUBSTRING "${case_and_message}" ${start} -1 message)
  add_test(NAME content.fixture_${case}
    COMMAND ${Python3_EXECUTABLE} ${gf_content_tools}/validate_tables.py
            --dir ${gf_content_fixtures}/${case} --expect "${message}")
endforeach()
