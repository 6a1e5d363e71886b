#!/usr/bin/env bash
# Runs the content checker on the shipped assets (must be clean), then on a
# damaged copy of them (every planted fault must be reported with its file
# and line, and the checker must fail). The language model's verdicts come
# from the committed cache (tools/content/sentence_fit.json) and, for the
# planted ambiguous sentence, from a fixture cache: no model runs here.
# $1: the wordshoot binary (unused), $2: the build folder.
set -euo pipefail
check="$2/content_check"
assets="$(pwd)/assets"
reviewed="$(pwd)/tools/content/reviewed_pairs.txt"
fixtures="$(pwd)/tests/fixtures/content"
tools="$(pwd)/tools/content"
rules=(--fit "$tools/sentence_fit.json" --reviewed-sentences "$tools/reviewed_sentences.txt"
       --words "$tools/early_words.txt" --allowed-words "$tools/riddle_words_allowed.txt")

echo "== shipped assets"
"$check" --reviewed "$reviewed" "${rules[@]}" "$assets"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp -r "$assets" "$tmp/assets"
a="$tmp/assets"

# A missing picture and an extra recording in Animals, a duplicate picture in Fruit.
rm "$a/Image/Topic/Animals/03_lion.png"
cp "$a/Sound/Topic/Animals/00_dog.ogg" "$a/Sound/Topic/Animals/16_extra.ogg"
cp "$a/Image/Topic/Fruit/00_apple.png" "$a/Image/Topic/Fruit/01_banana.png"
# Sentence of "hot dog" (Food, row 7 -> line 8) with one gap; riddle of "dog" naming the dog.
sed -i '8s#I eat a ___ ___, a sausage in a long bun.#I eat a ___, a sausage in a long bun.#' "$a/CSVData/Sentence.csv"
sed -i '2s#It barks and wags its tail.#A dog barks and wags its tail.#' "$a/CSVData/QuizWords.csv"
# Duplicate word: Animals row 2 (line 3) becomes "dog".
sed -i '3s#^cat,#dog,#' "$a/CSVData/TopicWords.csv"
# Ball row 5 (line 7) with a wrong index; skin 100 (line 102) claims a backdrop it lacks.
sed -i '7s#^5,#6,#' "$a/CSVData/BallData.csv"
sed -i '102s#^100,0,0,0#100,0,0,1#' "$a/CSVData/BallData.csv"
# A board count of 4 in Practice level 3 (line 4); the last tutorial row is gone.
sed -i '4s#^3,2,0,0#3,4,0,0#' "$a/CSVData/PracticeMode.csv"
sed -i '$d' "$a/CSVData/TutorialText.csv"
# Rare grade lost one skin to Normal (skin 10, line 12).
sed -i '12s#^10,1,#10,0,#' "$a/CSVData/BallData.csv"
# Fruit's avocado (line 4) becomes the colour orange; Weather's icicle (line 17) becomes "skis", nearly Sports' skiing.
sed -i '4s#,avocado,#,orange,#; 17s#,icicle,#,skis,#' "$a/CSVData/TopicWords.csv"
# Teapot's riddle (Kitchen, line 8) names the tea; the fire truck's sentence (Transport, line 11) the fires;
# the dog's sentence (line 2) starts with its gap; the sick sentence (Feelings, line 9) names "cold".
sed -i '8s#You pour a hot drink from its spout.#You pour tea from it.#' "$a/CSVData/QuizWords.csv"
sed -i '11s#The ___ ___ has a long ladder.#The ___ ___ goes to fires.#; 2s#My ___ says woof woof.#___ says woof woof.#' "$a/CSVData/Sentence.csv"
sed -i '9s#I am ___ with a fever, so I stay in bed.#I am ___ with a cold, so I stay in bed.#' "$a/CSVData/Sentence.csv"
# A word recording too loud (and clipping), one that starts late, a missing sentence recording.
cp "$fixtures/too_loud.ogg" "$a/Sound/Topic/Animals/01_cat.ogg"
cp "$fixtures/late_start.ogg" "$a/Sound/Riddle/Animals/02_rabbit.ogg"
rm "$a/Sound/Sentence/Fruit/05_watermelon.ogg"
# White drawn as a thin outline vanishes on the board; rain drawn as the cloud with drops looks like the cloud.
cp "$fixtures/outline_white.png" "$a/Image/Topic/Colors/09_white.png"
cp "$fixtures/cloud_with_rain.png" "$a/Image/Topic/Weather/02_rain.png"

# Music's guitar sentence (line 3) open to every instrument; the cat's riddle (line 3) with a word no
# beginner knows; the dog's Korean riddle with 를 written as 을 after a vowel; an allowed word without
# its reason.
sed -i '3s#/기타/[^/]*/#/기타/He plays the ___./#' "$a/CSVData/Sentence.csv"
sed -i '3s#A small pet that purrs and chases mice.#A small pet that purrs and chases magnificent mice.#; 2s#꼬리를#꼬리을#' "$a/CSVData/QuizWords.csv"
cp "$tools/riddle_words_allowed.txt" "$tmp/allowed.txt"
echo "magnificent" >> "$tmp/allowed.txt"
damaged_rules=(--fit "$tools/sentence_fit.json" --fit "$fixtures/sentence_fit_planted.json"
               --reviewed-sentences "$tools/reviewed_sentences.txt"
               --words "$tools/early_words.txt" --allowed-words "$tools/riddle_words_allowed.txt")

echo "== damaged copy"
set +e
out="$("$check" --reviewed "$reviewed" "${damaged_rules[@]}" "$a")"
out_allowed="$("$check" --words "$tools/early_words.txt" --allowed-words "$tmp/allowed.txt" "$assets")"
rc=$?
set -e
echo "$out"
if [ "$rc" -eq 0 ]; then
    echo "FAIL: the checker passed a damaged copy"
    exit 1
fi

fail=0
expect() {
    if ! grep -qF -- "$1" <<<"$out"; then
        echo "FAIL: no finding containing: $1"
        fail=1
    fi
}
expect "Image/Topic/Animals/: 15 pictures for 16 words (missing)"
expect "Image/Topic/Animals/04_tiger.png: picture 3 is named for another word than \"lion\""
expect "Sound/Topic/Animals/: 17 recordings for 16 words (extra)"
expect "Image/Topic/Fruit/01_banana.png: same picture as 00_apple.png"
expect "CSVData/Sentence.csv:8: Food \"hot dog\": sentence has 1 gap(s), the word 2 part(s)"
expect "CSVData/QuizWords.csv:2: Animals \"dog\": the riddle contains the word"
expect "CSVData/TopicWords.csv:3: word \"dog\" of topic Animals repeats line 2"
expect "CSVData/BallData.csv:7: Index 6 differs from the row position 5"
expect "CSVData/BallData.csv:102: skin 100 has isTakeBG but no backdrop"
expect "CSVData/PracticeMode.csv:4: BoardCount must be 1, 2, 3 or 6"
expect "CSVData/TutorialText.csv: has 12 rows, needs 13"
expect "CSVData/BallData.csv: 71 Normal skins, the collection shows 70"
expect "CSVData/BallData.csv: 39 Rare skins, the collection shows 40"
expect "CSVData/TopicWords.csv:3: word \"orange\" of topic Colors is also in topic Fruit"
expect "CSVData/TopicWords.csv:11: word \"skiing\" of topic Sports is nearly \"skis\" of topic Weather"
expect "CSVData/QuizWords.csv:8: Kitchen \"teapot\": the riddle contains \"tea\", a part of the word"
expect "CSVData/Sentence.csv:11: Transport \"fire truck\": the sentence names \"fires\" besides the gap"
expect "CSVData/Sentence.csv:2: Animals \"dog\": the filled sentence would start with a small letter"
expect "CSVData/Sentence.csv:9: Feelings \"sick\": the sentence names \"cold\", another word of the topic"
expect "Image/Topic/Colors/09_white.png: only 14% of \"white\" stands out from the white board (needs 20%)"
expect "Image/Topic/Weather/: pictures of \"cloud\" and \"rain\" look alike"
expect "CSVData/Sentence.csv:3: Music \"guitar\": \"trumpet\" fits the gap"
expect "CSVData/Sentence.csv:8: Food \"hot dog\": no language-model verdict for this sentence"
expect "CSVData/QuizWords.csv:3: Animals \"dog\": the riddle's \"magnificent\" is on no beginner list"
expect "CSVData/QuizWords.csv:2: Animals \"dog\": \"꼬리을\" needs 를 after its last syllable"
if ! grep -qF "allowed.txt:$(wc -l < "$tmp/allowed.txt"): allowed words need their reason" <<<"$out_allowed"; then
    echo "FAIL: an allowed word without its reason was not reported"
    fail=1
fi
expect "Sound/Topic/Animals/01_cat.ogg: loudness -9."
expect "Sound/Topic/Animals/01_cat.ogg: true peak"
expect "Sound/Riddle/Animals/02_rabbit.ogg: 4"
expect "ms of silence before the voice, at most 150"
expect "Sound/Sentence/Fruit/: 15 sentence recordings for 16 words (missing)"
expect "Sound/: loudness spreads"
if [ "$fail" -ne 0 ]; then exit 1; fi
echo "content_check: every planted fault was reported"
