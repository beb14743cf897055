import { useQuery } from "@tanstack/react-query";
import { boardMessages } from "@vindra/board";
import { Board, type BoardChromeOptions } from "@vindra/board/canvas";
import { useMemo } from "react";
import { LoadingLine } from "../../frame/placeholders";
import { useTheme } from "../../frame/theme/theme-provider";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { publicAssetAddress } from "./public-reads";
import { publicBoardQuery, TOO_MANY_OPERATIONS } from "./published-board";

const ZOOM_ONLY: BoardChromeOptions = {
  toolbar: false,
  topBar: false,
  stylePanel: false,
  hints: false,
  zoom: true,
  outline: false,
  panelToggles: false,
};

/** A published board, read-only and in demonstration mode, with nothing but the zoom controls around it. */
export default function PublishedBoardBody({ token, title }: { token: string; title: string }) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const { resolvedTheme } = useTheme();
  const read = useQuery(publicBoardQuery(token));
  const messages = useMemo(() => boardMessages(locale), [locale]);

  if (read.isPending) return <LoadingLine label={tr("Abrindo quadro…")} />;
  if (read.isError) {
    const tooMany = read.error instanceof Error && read.error.message === TOO_MANY_OPERATIONS;
    return (
      <p role="alert" className="text-sm text-destructive">
        {tooMany ? tr(TOO_MANY_OPERATIONS) : tr("Não foi possível abrir este quadro.")}
      </p>
    );
  }
  return (
    <div data-public-board="" className="overflow-hidden rounded-lg border" style={{ height: "clamp(420px, 72vh, 760px)" }}>
      <Board
        className="h-full"
        initialScene={read.data}
        readOnly
        interactionMode="demo"
        locale={locale}
        messages={messages}
        theme={resolvedTheme}
        tools={[]}
        templates={[]}
        chrome={ZOOM_ONLY}
        ariaLabel={title}
        exportName={title}
        resolveImage={(assetId) => Promise.resolve(publicAssetAddress(token, assetId))}
      />
    </div>
  );
}
