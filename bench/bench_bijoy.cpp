// Unicode-to-Bijoy conversion of a long pasted text, through the C interface
// as the converter page calls it.
#include <benchmark/benchmark.h>

#include <string>

#include "zarvik/core.h"

namespace {

// Everyday Bangla prose with the things the conversion works on: pre-base
// signs, reph, র-phala and ya-phala, conjuncts, u-kar forms, digits and
// punctuation, over several lines.
constexpr const char* kProse[] = {
    "আমার সোনার বাংলা, আমি তোমায় ভালোবাসি।",
    "চিরদিন তোমার আকাশ, তোমার বাতাস, আমার প্রাণে বাজায় বাঁশি।",
    "কর্মক্ষেত্রে সফলতার জন্য পরিশ্রম আর ধৈর্য দুটোই দরকার।",
    "বিশ্ববিদ্যালয়ের ছাত্রছাত্রীরা ২০২৪ সালের পরীক্ষায় ভালো ফল করেছে।",
    "স্কুলের শিক্ষক ক্রিকেট খেলা দেখতে স্টেডিয়ামে গেলেন।",
    "গ্রামের কৃষক বৈশাখ মাসে নতুন ধান ঘরে তোলেন; উৎসবের আয়োজন চলে।",
    "রাষ্ট্রভাষা আন্দোলনের স্মৃতি আজও আমাদের হৃদয়ে উজ্জ্বল।",
    "সূর্যের আলোয় রূপালি নদী ঝলমল করে, মাঝি গান গায়।",
    "\"কেমন আছো?\" — সে জিজ্ঞেস করল, “ভালো আছি, ধন্যবাদ।”",
    "ঐতিহ্য, সংস্কৃতি ও সাহিত্যের চর্চা আমাদের পরিচয়ের অংশ।",
};

std::string paste(size_t bytes) {
  std::string out;
  for (size_t i = 0; out.size() < bytes; ++i) {
    out += kProse[i % std::size(kProse)];
    out += (i % 3 == 2) ? '\n' : ' ';
  }
  // Cut at a character boundary so that the text stays valid UTF-8.
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
  out.resize(end);
  return out;
}

void BM_BijoyConvert(benchmark::State& state) {
  const std::string text = paste(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    char* out = core_bijoy_convert(text.c_str());
    benchmark::DoNotOptimize(out);
    core_string_free(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BijoyConvert)->Arg(10 * 1024)->Arg(100 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
